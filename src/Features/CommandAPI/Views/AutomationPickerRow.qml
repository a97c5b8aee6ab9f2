import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// A labelled row that picks one value from a menu: the title at the leading edge, the menu button
// with the chosen option (checked in the menu) at the trailing edge.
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
            onChosen: (index) => row.chosen(index)
        }
    }
}
