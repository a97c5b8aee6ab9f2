import QtQuick
import QtQuick.Controls
import Torvane.Settings
import Torvane.Shared

// A pull-down menu drawn as a button: its label is the option in force; its menu lists every
// option, the one in force with a checkmark. Choosing an item reports it, also the one in force.
Item {
    id: button

    property var options: []
    // The position of the option in force; none of the items is checked when it is outside the list.
    property int selectedIndex: -1
    // The label when the option in force is not among `options`.
    property string selectedTitle: selectedIndex >= 0 && selectedIndex < options.length ? options[selectedIndex] : ""
    property string accessibleName
    property string accessibleDescription

    signal chosen(int index)

    implicitWidth: Math.max(90, label.implicitWidth + chevron.implicitWidth + 26)
    implicitHeight: 24

    Rectangle {
        anchors.fill: parent
        radius: CornerRadius.small
        color: area.pressed ? Qt.darker(Theme.controlBackground, 1.08) : Theme.controlBackground
        border.width: 1
        border.color: Theme.controlBorder
    }

    Text {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.leftMargin: 9
        text: button.selectedTitle
        font.pixelSize: 13
        color: Theme.primaryText
    }

    SymbolImage {
        id: chevron
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        anchors.rightMargin: 5
        name: "chevron.up.chevron.down"
        pixelSize: 14
        color: Theme.secondaryText
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: {
            button.forceActiveFocus(Qt.MouseFocusReason)
            button.openMenu()
        }
    }

    FocusRing { radiusOfControl: CornerRadius.small }

    // The keyboard: Tab reaches the button, Space, Return or the arrow keys open its menu on the
    // option in force, and the arrow keys and Return choose inside it.
    activeFocusOnTab: true
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                || event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
            button.openMenu()
            event.accepted = true
        }
    }

    function openMenu() {
        menu.popup(button, 0, button.height + 2)
        menu.currentIndex = selectedIndex >= 0 && selectedIndex < options.length ? selectedIndex : 0
    }

    SettingsMenu {
        id: menu
        objectName: button.objectName + "Menu"

        Repeater {
            model: button.options
            delegate: SettingsMenuItem {
                required property int index
                required property string modelData
                objectName: button.objectName + "Item" + index
                text: modelData
                showsCheckmark: true
                isCurrentChoice: index === button.selectedIndex
                onTriggered: button.chosen(index)
            }
        }
    }

    Accessible.role: Accessible.ComboBox
    Accessible.name: accessibleName
    Accessible.description: accessibleDescription
    Accessible.onPressAction: button.openMenu()
}
