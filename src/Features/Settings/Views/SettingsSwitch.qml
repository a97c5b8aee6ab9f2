import QtQuick
import QtQuick.Controls
import Torvane.Settings
import Torvane.Shared

// The settings' switch: a pill in the accent colour when on. It never stretches.
Switch {
    id: control

    implicitWidth: indicator.implicitWidth
    implicitHeight: indicator.implicitHeight
    padding: 0
    spacing: 0
    text: ""

    indicator: Rectangle {
        implicitWidth: 36
        implicitHeight: 21
        x: control.leftPadding
        y: parent.height / 2 - height / 2
        radius: height / 2
        color: control.checked ? Theme.accent : Theme.quaternaryFill
        border.width: control.checked ? 0 : 1
        border.color: Theme.controlBorder
        Behavior on color { ColorAnimation { duration: Theme.reducesMotion ? 0 : 160 } }

        Rectangle {
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: "#ffffff"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.12)
            Behavior on x { NumberAnimation { duration: Theme.reducesMotion ? 0 : 160; easing.type: Easing.OutCubic } }
        }

        FocusRing { focusedItem: control; radiusOfControl: parent.radius }
    }
    // Space flips it (the control's own key); Return as well.
    Keys.onReturnPressed: toggle(), toggled()
    Keys.onEnterPressed: toggle(), toggled()
    Accessible.role: Accessible.CheckBox
    contentItem: Item {}
}
