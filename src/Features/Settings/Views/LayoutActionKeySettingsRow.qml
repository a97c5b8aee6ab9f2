import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The layout action key: Shift (named "Right Shift" where Left Shift selects the second layer),
// or one custom key recorded with the recorder. The page stores the choice.
SettingsRow {
    id: row

    // The custom key's code and label, or -1 and "" for Shift.
    property int customKeyCode: -1
    property string customKeyLabel
    property string defaultKeyName
    property bool isConflicting: false

    signal recorded(int keyCode, string key)
    signal resetRequested()

    RowLayout {
        width: parent.width
        spacing: Spacing.extraLarge

        ShortcutRecorderRowLabel {
            title: qsTr("Layout action key")
            description: qsTr("Hold this key to maximize or restore a window, or combine regions with the arrow keys.")
            isConflicting: row.isConflicting
        }

        ShortcutRecorderButton {
            objectName: "layoutActionKeyRecorder"
            keyCode: row.customKeyCode
            keyName: row.customKeyLabel
            placeholder: row.defaultKeyName
            accessibilityName: qsTr("Layout action key")
            accessibilityPlaceholderValue: row.defaultKeyName
            isConflicting: row.isConflicting
            canReset: true
            toolTipText: qsTr("Record a custom layout action key")
            onRecorded: (keyCode, key, layer) => row.recorded(keyCode, key)
            onResetRequested: row.resetRequested()
        }
    }
}
