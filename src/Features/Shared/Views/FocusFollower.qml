import QtQuick

// Keeps the control with the keyboard focus in sight inside a scrolling area: when Tab, an arrow
// key or a program moves the focus to a control of the flickable's content that lies wholly or
// partly outside the visible part, the content scrolls just far enough to show it, with a margin
// for its focus ring. A control taller than the area shows its top. Focus elsewhere (another
// page, a popup over the window) moves nothing.
QtObject {
    id: follower

    // The scrolling area: a Flickable, or a ScrollView's `contentItem`.
    property Flickable flickable
    // Space kept between the control and the area's edge, so its focus ring stays in sight.
    property real margin: 12

    readonly property Item focusedItem: flickable ? flickable.Window.activeFocusItem : null
    onFocusedItemChanged: reveal(focusedItem)

    // Scrolls the content so that `target` (an item of the content) is in sight; false when it is
    // not in the content.
    function reveal(target) {
        if (!flickable || !target || !target.visible) return false
        const content = flickable.contentItem
        let inside = false
        for (let at = target.parent; at; at = at.parent) {
            if (at === content) { inside = true; break }
        }
        if (!inside) return false
        const bounds = target.mapToItem(content, 0, 0, target.width, target.height)
        const top = flickable.originY
        const bottom = Math.max(top, top + flickable.contentHeight - flickable.height)
        const viewTop = flickable.contentY
        const viewBottom = flickable.contentY + flickable.height
        let wanted = viewTop
        if (bounds.y - margin < viewTop || bounds.height + 2 * margin > flickable.height) {
            wanted = bounds.y - margin
        } else if (bounds.y + bounds.height + margin > viewBottom) {
            wanted = bounds.y + bounds.height + margin - flickable.height
        }
        wanted = Math.max(top, Math.min(bottom, wanted))
        if (wanted !== flickable.contentY) flickable.contentY = wanted
        return true
    }
}
