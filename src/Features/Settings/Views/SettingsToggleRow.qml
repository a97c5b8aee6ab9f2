import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// A setting with a switch. Flipping it reports the new value through `toggled`; the page stores it
// and hands the stored value back in through `isOn`.
SettingsRow {
    id: row

    property string title
    property string description
    property color descriptionColor: Theme.secondaryText
    property string guidePage
    property bool isOn: false

    signal toggled(bool isOn)

    RowLayout {
        width: parent.width
        spacing: Spacing.extraLarge

        SettingsRowLabel {
            title: row.title
            description: row.description
            descriptionColor: row.descriptionColor
            guidePage: row.guidePage
        }

        SettingsSwitch {
            objectName: row.objectName + "Switch"
            checked: row.isOn
            onToggled: row.toggled(checked)
            Accessible.name: row.title
            Accessible.description: row.description
        }
    }
}
