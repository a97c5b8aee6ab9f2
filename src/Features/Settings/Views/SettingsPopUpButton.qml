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
        onClicked: menu.popup(button, 0, button.height + 2)
    }

    Menu {
        id: menu
        objectName: button.objectName + "Menu"

        Repeater {
            model: button.options
            delegate: MenuItem {
                id: item
                required property int index
                required property string modelData
                objectName: button.objectName + "Item" + index
                text: modelData
                onTriggered: button.chosen(index)
                contentItem: Row {
                    spacing: 6
                    leftPadding: 4
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 16
                        name: "checkmark"
                        pixelSize: 15
                        color: item.highlighted ? Theme.palette.highlightedText : Theme.primaryText
                        opacity: item.index === button.selectedIndex ? 1 : 0
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: item.modelData
                        font.pixelSize: 13
                        color: item.highlighted ? Theme.palette.highlightedText : Theme.primaryText
                    }
                }
            }
        }
    }

    Accessible.role: Accessible.ComboBox
    Accessible.name: accessibleName
    Accessible.description: accessibleDescription
    Accessible.onPressAction: menu.popup(button, 0, button.height + 2)
}
