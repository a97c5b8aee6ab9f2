import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The second page: what the Hyper key does, a card that says whether the built-in key works (and
// asks for the permission when it waits for it), a card naming other keyboard tools found, and
// the controls that choose the Hyper key, as the General page has them.
WelcomeOnboardingPlainPage {
    id: page

    // A WelcomeOnboardingModel; the page reads its hyperSetup.
    required property var model
    // The General page's model, whose Hyper key controls the page embeds; none in some tests.
    property var hyperKeyControls: null
    readonly property var hyper: model.hyperSetup
    readonly property color tint: hyper.isReady ? Theme.success : Theme.warning

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        Text {
            objectName: "welcomePageTitle"
            Layout.fillWidth: true
            text: qsTr("Make Hyper yours")
            wrapMode: Text.Wrap
            font: WelcomeOnboardingFont.title
            color: Theme.primaryText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "welcomeHyperSubtitle"
            Layout.fillWidth: true
            text: page.hyper.subtitle
            wrapMode: Text.Wrap
            font: WelcomeOnboardingFont.subtitle
            color: Theme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    // The status card: green when the key is ready, orange when it needs the user.
    WelcomeOnboardingSurface {
        objectName: "welcomeHyperStatusCard"
        Layout.fillWidth: true
        implicitHeight: statusColumn.implicitHeight + 32
        model: page.model
        tint: page.tint
        hasTint: true
        border.width: 1
        border.color: Qt.rgba(page.tint.r, page.tint.g, page.tint.b, 0.22)

        ColumnLayout {
            id: statusColumn
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12
            RowLayout {
                spacing: 8
                SymbolImage {
                    name: page.hyper.statusSymbol
                    pixelSize: 17
                    color: page.tint
                }
                Text {
                    objectName: "welcomeHyperStatusHeadline"
                    Layout.fillWidth: true
                    text: page.hyper.statusHeadline
                    wrapMode: Text.Wrap
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: page.tint
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Text {
                visible: text.length > 0
                Layout.fillWidth: true
                text: page.hyper.statusDetail
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            AccessibilityPermissionActions {
                objectName: "welcomeHyperPermissionActions"
                visible: page.hyper.offersPermissionActions
                Layout.fillWidth: true
                onRequestAction: page.hyper.requestAccess()
                onOpenAction: page.hyper.openSettings()
            }
        }
    }

    // The other keyboard tools found, as one sentence.
    WelcomeOnboardingSurface {
        objectName: "welcomeHyperToolsCard"
        visible: page.hyper.toolsSentence.length > 0
        Layout.fillWidth: true
        implicitHeight: toolsRow.implicitHeight + 32
        model: page.model
        border.width: 1
        border.color: Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, 0.06)
        Accessible.role: Accessible.StaticText
        Accessible.name: page.hyper.toolsSentence

        RowLayout {
            id: toolsRow
            anchors.fill: parent
            anchors.margins: 16
            spacing: 8
            SymbolImage {
                name: "arrow.left.arrow.right"
                pixelSize: 15
                color: Theme.secondaryText
            }
            Text {
                Layout.fillWidth: true
                text: page.hyper.toolsSentence
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: Theme.primaryText
                Accessible.ignored: true
            }
        }
    }

    // The choice of key, with the General page's controls.
    WelcomeOnboardingSurface {
        objectName: "welcomeHyperChooseCard"
        Layout.fillWidth: true
        implicitHeight: chooseColumn.implicitHeight + 32
        model: page.model
        border.width: 1
        border.color: Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, 0.06)

        ColumnLayout {
            id: chooseColumn
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12
            RowLayout {
                spacing: 8
                SymbolImage {
                    name: "keyboard"
                    pixelSize: 15
                    color: Theme.primaryText
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Choose your Hyper key")
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            Loader {
                Layout.fillWidth: true
                active: page.hyperKeyControls !== null
                visible: active
                sourceComponent: HyperKeySetupControls {
                    model: page.hyperKeyControls
                }
            }
        }
    }
}
