import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// One detail that may travel with the message: its title and current value (selectable, to copy),
// its explanation, and the switch that includes it.
SettingsRow {
    id: row

    property string title
    property string explanation
    property string value
    property bool included: true
    property string accessibilityValue

    signal toggled(bool included)

    RowLayout {
        width: parent.width
        spacing: Spacing.extraLarge

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                Text { text: row.title; font.pixelSize: 13; color: Theme.primaryText }
                Item { Layout.fillWidth: true }
                TextEdit {
                    text: row.value
                    readOnly: true
                    selectByMouse: true
                    font.pixelSize: 13
                    color: Theme.secondaryText
                    activeFocusOnTab: false
                }
            }
            Text {
                Layout.fillWidth: true
                text: row.explanation
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: Theme.secondaryText
            }
        }

        SettingsSwitch {
            objectName: row.objectName + "Switch"
            checked: row.included
            onToggled: row.toggled(checked)
            Accessible.name: row.title
            Accessible.description: row.explanation + " " + row.accessibilityValue
        }
    }
}
