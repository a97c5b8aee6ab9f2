import QtQuick
import Torvane.Shared
import Torvane.Panels

// A rounded 4-point border over the edge of a window just focused, fading in and out. In a panel
// drawn opaque nothing can fade: the border shows solid while the flash is visible, and the panel
// is only that ring.
Item {
    id: view

    required property FocusedWindowFlashViewModel model
    readonly property bool opaque: Window.window !== null && Window.window.drawsOpaque === true

    objectName: "focusedWindowFlash"
    Accessible.ignored: true

    Rectangle {
        objectName: "flashBorder"
        readonly property string panelShape: "border"
        anchors.fill: parent
        anchors.margins: 12
        radius: 16
        color: "transparent"
        border.width: 4
        border.color: Theme.tint(view.model.colorName)
        opacity: view.model.isVisible ? (view.opaque ? 1 : 0.9) : 0
        Behavior on opacity {
            enabled: !view.opaque
            NumberAnimation { duration: view.model.isVisible ? 80 : 220; easing.type: view.model.isVisible ? Easing.OutCubic : Easing.InCubic }
        }
    }
}
