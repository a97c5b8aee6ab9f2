import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The fourth page: with the Accessibility permission the Quick Layout practice on this window;
// without it, what the permission unlocks, the three window features, and the buttons that ask for
// it and look again. The page keeps nothing of its own: the welcome's model says which to show,
// and the practice is made anew each time it shows.
WelcomeOnboardingPlainPage {
    id: page

    // A WelcomeOnboardingModel; its windowPractice is there while the permission is granted.
    required property var model
    readonly property var practice: model.windowPractice
    readonly property bool showsPractice: practice !== null
    readonly property int duration: model.appearance.reducesMotion ? 0 : 240

    // The shown alternative comes in: the practice grows from 0.98 as it fades in, the permission
    // layout only fades; without motion it is simply there.
    onShowsPracticeChanged: {
        if (page.duration === 0) return
        const target = showsPractice ? practiceLoader : permissionLayout
        appear.target = target
        appear.restart()
        if (showsPractice) grow.restart()
    }
    NumberAnimation { id: appear; property: "opacity"; from: 0; to: 1; duration: page.duration; easing.type: Easing.OutCubic }
    NumberAnimation { id: grow; target: practiceLoader; property: "scale"; from: 0.98; to: 1; duration: page.duration; easing.type: Easing.OutCubic }

    Item {
        Layout.fillWidth: true
        Layout.maximumWidth: 760
        Layout.alignment: Qt.AlignHCenter
        implicitHeight: page.showsPractice ? practiceLoader.implicitHeight : permissionLayout.implicitHeight

        Loader {
            id: practiceLoader
            width: parent.width
            active: page.showsPractice
            visible: active
            sourceComponent: WelcomeQuickLayoutPracticePage {
                model: page.practice
            }
        }

        ColumnLayout {
            id: permissionLayout
            objectName: "welcomeWindowsPermission"
            width: parent.width
            visible: !page.showsPractice
            spacing: 20

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    objectName: "welcomePageTitle"
                    Layout.fillWidth: true
                    text: qsTr("Unlock window switching")
                    wrapMode: Text.Wrap
                    font: WelcomeOnboardingFont.title
                    color: Theme.primaryText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Accessibility lets Torvane find, focus, and move windows. App shortcuts can still open apps without it.")
                    wrapMode: Text.Wrap
                    font: WelcomeOnboardingFont.subtitle
                    color: Theme.secondaryText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            // The three features, always side by side.
            RowLayout {
                objectName: "welcomeWindowCapabilities"
                Layout.fillWidth: true
                spacing: 10
                Repeater {
                    model: [
                        { title: qsTr("Find windows"), symbol: "rectangle.stack" },
                        { title: qsTr("Focus instantly"), symbol: "scope" },
                        { title: qsTr("Move with Hyper"), symbol: "arrow.up.left.and.arrow.down.right" }
                    ]
                    delegate: WelcomeOnboardingSurface {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: capability.implicitHeight + 20
                        model: page.model
                        cornerRadius: CornerRadius.large
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.title

                        RowLayout {
                            id: capability
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, parent.width - 24)
                            spacing: 6
                            SymbolImage {
                                name: modelData.symbol
                                pixelSize: 14
                                color: Theme.secondaryText
                            }
                            Text {
                                Layout.fillWidth: true
                                text: modelData.title
                                elide: Text.ElideRight
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                                color: Theme.secondaryText
                                Accessible.ignored: true
                            }
                        }
                    }
                }
            }

            // The card that asks for the permission.
            WelcomeOnboardingSurface {
                objectName: "welcomeWindowsPermissionCard"
                Layout.fillWidth: true
                implicitHeight: cardColumn.implicitHeight + 40
                model: page.model
                cornerRadius: CornerRadius.extraExtraLarge
                border.width: 1
                border.color: Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, 0.06)

                ColumnLayout {
                    id: cardColumn
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 16

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        SymbolImage {
                            Layout.alignment: Qt.AlignTop
                            name: "hand.raised.circle.fill"
                            pixelSize: 34
                            color: Theme.warning
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            Text {
                                Layout.fillWidth: true
                                text: qsTr("Allow Accessibility")
                                wrapMode: Text.Wrap
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                color: Theme.primaryText
                                Accessible.role: Accessible.Heading
                                Accessible.name: text
                            }
                            Text {
                                Layout.fillWidth: true
                                text: qsTr("Turn it on once in your desktop’s settings. Torvane will notice when you return.")
                                wrapMode: Text.Wrap
                                font.pixelSize: 13
                                color: Theme.secondaryText
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }

                    RowLayout {
                        spacing: 8
                        SettingsButton {
                            objectName: "welcomeWindowsRequestButton"
                            prominent: true
                            text: qsTr("Open Desktop Settings")
                            implicitHeight: 32
                            onClicked: page.model.permission.requestAccessibility()
                        }
                        SettingsButton {
                            objectName: "welcomeWindowsCheckButton"
                            text: qsTr("Check Again")
                            implicitHeight: 32
                            onClicked: page.model.permission.checkAccessibility()
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: Theme.separator
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        SymbolImage {
                            Layout.alignment: Qt.AlignTop
                            name: "lock.shield"
                            pixelSize: 14
                            color: Theme.secondaryText
                        }
                        Text {
                            Layout.fillWidth: true
                            text: qsTr("Screen recording is not used. App and window names stay on this computer.")
                            wrapMode: Text.Wrap
                            font.pixelSize: 13
                            color: Theme.secondaryText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }
        }
    }
}
