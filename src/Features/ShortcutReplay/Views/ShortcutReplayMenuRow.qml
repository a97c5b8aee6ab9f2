import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// A labelled option with a menu: the title at the leading edge, the menu button with the option in
// force (checked in its menu) at the trailing edge. Choosing an item reports it.
SettingsRow {
    id: row

    property string title
    property var options: []
    property int selectedIndex: -1

    signal chosen(int index)

    RowLayout {
        width: parent.width
        spacing: Spacing.extraLarge
        Text {
            Layout.fillWidth: true
            text: row.title
            font.pixelSize: 13
            color: Theme.primaryText
            Accessible.ignored: true
        }
        SettingsPopUpButton {
            objectName: row.objectName + "Button"
            options: row.options
            selectedIndex: row.selectedIndex
            accessibleName: row.title
            // The row's value, as a screen reader reads it: the option in force.
            accessibleDescription: row.selectedIndex >= 0 && row.selectedIndex < row.options.length
                                   ? row.options[row.selectedIndex] : ""
            onChosen: (index) => row.chosen(index)
        }
    }
}
