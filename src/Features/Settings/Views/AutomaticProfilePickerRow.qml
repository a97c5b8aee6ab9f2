import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// One display set-up of automatic switching: what it means, and a menu of the profiles to use.
RowLayout {
    id: row

    // {"setup", "title", "description", "needsAttention", "menuText", "isMenuEnabled", "items"}.
    required property var content

    signal chosen(string profileID)

    Layout.fillWidth: true
    spacing: 16

    SettingsRowLabel {
        Layout.fillWidth: true
        title: row.content.title
        description: row.content.description
        descriptionColor: row.content.needsAttention ? Theme.warning : Theme.secondaryText
    }

    // Drawn as the other pages' pull-down menus, so it follows the desktop's appearance.
    SettingsPopUpButton {
        objectName: "automaticProfileMenu-" + row.content.setup
        enabled: row.content.isMenuEnabled
        opacity: enabled ? 1 : 0.45
        options: row.content.items.map(item => item.name)
        selectedIndex: row.content.items.findIndex(item => item.isChecked)
        selectedTitle: row.content.menuText
        accessibleName: row.content.title
        accessibleDescription: row.content.description
        onChosen: (index) => row.chosen(row.content.items[index].id)
    }
}
