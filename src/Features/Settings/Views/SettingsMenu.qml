import QtQuick
import QtQuick.Controls
import Torvane.Settings
import Torvane.Shared

// The settings' pull-down and context menu, drawn in the desktop's palette so it reads in both
// appearances, and kept inside the window with a small margin on every side. The arrow keys move
// through its items; Return or Space chooses.
Menu {
    id: menu

    margins: Spacing.small
    padding: 4
    // Keyboard navigation needs the focus inside the open menu; once it closes, the focus goes
    // back to where it was (the button that opened it), not to the window's content.
    focus: true
    property Item focusBeforeOpening: null
    onAboutToShow: {
        focusBeforeOpening = parent && parent.Window ? parent.Window.activeFocusItem : null
        // As wide as its widest item, so that no title is cut; placed inside the window, a menu
        // that would reach past its edge moves over instead of shrinking.
        let widest = background ? background.implicitWidth : 0
        for (let index = 0; index < count; ++index) {
            const entry = itemAt(index)
            if (entry) widest = Math.max(widest, entry.implicitWidth + leftPadding + rightPadding)
        }
        width = widest
    }
    onClosed: {
        const previous = focusBeforeOpening
        focusBeforeOpening = null
        if (previous) previous.forceActiveFocus(Qt.PopupFocusReason)
    }

    background: Rectangle {
        implicitWidth: 180
        implicitHeight: 24
        radius: CornerRadius.medium
        color: Theme.menuBackground
        border.width: 1
        border.color: Theme.controlBorder
    }

    delegate: SettingsMenuItem {}
}
