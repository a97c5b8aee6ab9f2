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

    Button {
        id: menuButton
        objectName: "automaticProfileMenu-" + row.content.setup
        enabled: row.content.isMenuEnabled
        text: row.content.menuText
        onClicked: menu.popup(menuButton, 0, menuButton.height)
        Accessible.name: row.content.title
        Accessible.description: row.content.description

        Menu {
            id: menu
            Repeater {
                model: row.content.items
                delegate: MenuItem {
                    id: item
                    required property var modelData
                    text: modelData.name
                    onTriggered: row.chosen(modelData.id)
                    contentItem: Row {
                        spacing: 6
                        SymbolImage {
                            width: 16
                            name: "checkmark"
                            pixelSize: 15
                            opacity: item.modelData.isChecked ? 1 : 0
                            color: Theme.primaryText
                        }
                        Text {
                            text: item.modelData.name
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            color: Theme.primaryText
                        }
                    }
                }
            }
        }
    }
}
