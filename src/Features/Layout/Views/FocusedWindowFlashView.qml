import QtQuick
import Torvane.Shared
import Torvane.Panels

// A rounded 4-point border over the edge of a window just focused, fading in and out.
Item {
    id: view

    required property FocusedWindowFlashViewModel model

    objectName: "focusedWindowFlash"
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        anchors.margins: 12
        radius: 16
        color: "transparent"
        border.width: 4
        border.color: Theme.tint(view.model.colorName)
        opacity: view.model.isVisible ? 0.9 : 0
        Behavior on opacity {
            NumberAnimation { duration: view.model.isVisible ? 80 : 220; easing.type: view.model.isVisible ? Easing.OutCubic : Easing.InCubic }
        }
    }
}
