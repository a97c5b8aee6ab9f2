import QtQuick
import Torvane.Shared

// The ring around the control that has the keyboard focus, drawn just outside it in the accent
// colour. Put it inside the control; it follows the control's `activeFocus`.
Rectangle {
    objectName: "focusRing"

    property Item control: parent
    property real radiusOfControl: 4
    // The item whose focus the ring shows, when it is not the one it surrounds.
    property Item focusedItem: control

    anchors.fill: control
    anchors.margins: -3
    radius: radiusOfControl + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.accentVivid
    visible: focusedItem !== null && focusedItem.activeFocus
    z: 100
}
