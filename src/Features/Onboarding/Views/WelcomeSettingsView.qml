import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The welcome as the settings window shows it until onboarding is completed: the soft colour field
// behind everything, the header with the product, the page indicator and "Finish later", the pager
// with the current page, and the bottom bar pinned to the window's bottom edge.
Rectangle {
    id: root

    // A WelcomeOnboardingModel.
    required property var model
    // The General page's model, for the Hyper page's key controls (none before the pages exist).
    property var hyperKeyControls: null
    // The window is on screen: the page's refresh runs only then.
    readonly property bool isShown: Window.window !== null && Window.window.visible

    objectName: "welcomeSettingsView"
    color: Theme.windowBackground
    focus: true

    Component.onCompleted: {
        model.appearance.reducesMotion = Qt.binding(() => Theme.reducesMotion)
        model.begin()
        model.setShown(isShown)
    }
    Component.onDestruction: model.setShown(false)
    onIsShownChanged: model.setShown(isShown)

    // Return is the welcome's default action wherever the focus is not on a button of its own.
    Keys.onReturnPressed: model.primary()
    Keys.onEnterPressed: model.primary()

    WelcomeOnboardingBackground {
        anchors.fill: parent
        opacity: 0.72
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The header: the product on the left, the indicator in the middle, "Finish later" on the right.
        Rectangle {
            id: header
            objectName: "welcomeHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: 42 + 2 * 12
            color: Qt.rgba(Theme.windowBackground.r, Theme.windowBackground.g, Theme.windowBackground.b, 0.55)

            Item {
                id: headerContent
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                anchors.topMargin: 12
                anchors.bottomMargin: 12

                WelcomeOnboardingPageIndicator {
                    objectName: "welcomePageIndicator"
                    anchors.centerIn: parent
                    width: root.model.header.indicatorWidth(headerContent.width)
                    visible: width > 0
                    model: root.model
                }

                RowLayout {
                    anchors.fill: parent
                    spacing: 16

                    RowLayout {
                        spacing: 10
                        // The program's picture, as the tray shows it.
                        Rectangle {
                            Layout.preferredWidth: 28
                            Layout.preferredHeight: 28
                            radius: 7
                            color: Theme.accent
                            Accessible.ignored: true
                            SymbolImage {
                                anchors.centerIn: parent
                                kind: "asset"
                                name: "hyper.key"
                                pixelSize: 18
                                color: "#ffffff"
                            }
                        }
                        Text {
                            text: "Torvane"
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: Theme.primaryText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                    Item { Layout.fillWidth: true }
                    PlainButton {
                        id: finishLater
                        objectName: "finishLaterButton"
                        visible: root.model.header.offersFinishLater
                        text: qsTr("Finish later")
                        implicitWidth: Math.min(finishLaterLabel.implicitWidth, 140) + 8
                        implicitHeight: finishLaterLabel.implicitHeight + 8
                        Text {
                            id: finishLaterLabel
                            anchors.fill: parent
                            text: finishLater.text
                            horizontalAlignment: Text.AlignRight
                            verticalAlignment: Text.AlignVCenter
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.pixelSize: 13
                            color: finishLater.hovered ? Theme.primaryText : Theme.secondaryText
                        }
                        FocusRing { radiusOfControl: CornerRadius.small }
                        onClicked: root.model.finishLater()
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        WelcomeOnboardingPages {
            objectName: "welcomePages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: root.model
            hyperKeyControls: root.hyperKeyControls
        }

        WelcomeOnboardingBottomBar {
            id: bottomBar
            objectName: "welcomeBottomBar"
            Layout.fillWidth: true
            model: root.model
        }
    }

    // The first-shortcut practice worked: the control that had the keyboard went with its step, so
    // Continue takes it, and keeps it when the window comes back to the front.
    Connections {
        target: root.model.shortcutPractice
        ignoreUnknownSignals: true
        function onSucceeded() {
            bottomBar.focusPrimary()
        }
    }
}
