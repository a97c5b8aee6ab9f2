import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// One folder destination: whether its folder can be reached, its name and path, its shortcut
// recorded in place, and a button that opens its editor. A missing folder is drawn in orange.
SettingsRow {
    id: row

    required property var destination
    property var appShortcutModifiers: null

    signal recorded(int keyCode, string key, int layer)
    signal resetRequested()
    signal editRequested()

    objectName: "finderDestinationRow_" + destination.name

    RowLayout {
        width: parent.width
        spacing: 12
        SymbolImage {
            objectName: "finderDestinationIcon"
            Layout.preferredWidth: 28
            horizontalAlignment: Text.AlignHCenter
            name: row.destination.isAvailable ? "folder.fill" : "externaldrive.badge.exclamationmark"
            pixelSize: 20
            color: row.destination.isAvailable ? Theme.secondaryText : Theme.warning
            Accessible.ignored: true
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Text {
                Layout.fillWidth: true
                text: row.destination.name
                elide: Text.ElideRight
                font.pixelSize: 13
                color: Theme.primaryText
            }
            Text {
                objectName: "finderDestinationPath"
                Layout.fillWidth: true
                text: row.destination.path
                elide: Text.ElideMiddle
                maximumLineCount: 1
                font.pixelSize: 11
                color: row.destination.isAvailable ? Theme.secondaryText : Theme.warning
            }
        }
        ShortcutRecorderButton {
            objectName: "finderDestinationRecorder"
            keyCode: row.destination.keyCode
            keyName: row.destination.keyName
            standaloneModifierPrefix: ""
            layeredBaseModifiers: row.appShortcutModifiers
            shortcutLayer: row.destination.shortcutLayer
            placeholder: qsTr("Record shortcut")
            accessibilityName: row.destination.recorderAccessibilityName
            accessibilityPlaceholderValue: qsTr("No shortcut assigned")
            isConflicting: row.destination.isConflicting
            hasRegistrationFailure: row.destination.hasRegistrationFailure
            canReset: true
            onRecorded: (keyCode, key, layer) => row.recorded(keyCode, key, layer)
            onResetRequested: row.resetRequested()
        }
        AbstractButton {
            id: editButton
            objectName: "finderDestinationEdit"
            implicitWidth: 24
            implicitHeight: 24
            hoverEnabled: true
            text: row.destination.editTitle
            onClicked: row.editRequested()
            background: Rectangle {
                radius: 5
                color: Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b,
                               editButton.down ? 0.14 : editButton.hovered ? 0.07 : 0)
            }
            contentItem: SymbolImage { name: "pencil"; pixelSize: 17; color: Theme.secondaryText }
            Accessible.role: Accessible.Button
            Accessible.name: text
        }
    }
}
