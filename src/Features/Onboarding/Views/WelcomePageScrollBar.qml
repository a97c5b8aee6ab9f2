import QtQuick
import QtQuick.Controls

// The scroll bar of a welcome page taller than its view, drawn in the style of the window's other
// controls; shown while the page overflows, off while it fits. It follows its view as a bar
// attached to it would (along its trailing edge, the part in view, active while the view moves,
// the view scrolled when the bar is dragged) but binds itself: the page, made before any control
// is, names no control type.
ScrollBar {
    id: bar

    required property Flickable flickable

    parent: flickable
    orientation: Qt.Vertical
    policy: flickable.contentHeight > flickable.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
    x: mirrored ? 0 : flickable.width - width
    y: 0
    height: flickable.height
    size: flickable.visibleArea.heightRatio
    position: flickable.visibleArea.yPosition
    active: flickable.movingVertically || hovered || pressed
    // Dragged or stepped by the user: the view follows.
    onPositionChanged: {
        const contentY = position * flickable.contentHeight + flickable.originY
        if (Math.abs(flickable.contentY - contentY) > 0.01) flickable.contentY = contentY
    }
}
