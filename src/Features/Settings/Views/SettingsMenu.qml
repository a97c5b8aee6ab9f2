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
    onAboutToShow: focusBeforeOpening = parent && parent.Window ? parent.Window.activeFocusItem : null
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
