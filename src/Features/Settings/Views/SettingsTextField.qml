import QtQuick
import QtQuick.Controls
import Torvane.Settings
import Torvane.Shared

// A bordered text field drawn in the desktop's palette, readable in both appearances, with the
// accent border while it has the keyboard focus.
TextField {
    id: field

    font.pixelSize: 13
    color: Theme.primaryText
    placeholderTextColor: Theme.placeholderText
    selectionColor: Theme.accent
    selectedTextColor: Theme.palette.highlightedText
    leftPadding: 6
    rightPadding: 6

    background: Rectangle {
        implicitWidth: 160
        implicitHeight: 24
        radius: CornerRadius.small
        color: Theme.controlBackground
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.accentVivid : Theme.controlBorder
    }

    Accessible.name: placeholderText
}
