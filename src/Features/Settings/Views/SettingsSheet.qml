import QtQuick
import QtQuick.Controls
import Torvane.Settings
import Torvane.Shared

// A modal sheet over the settings window: centred a third of the way down, rounded, dimming the
// window under it. A screen reader meets it as a dialog named by `title`. It opens with the
// keyboard focus on `initialFocus`, else in its content, so that a Return no control takes reaches
// the content's own handler, the sheet's default action (a focused button takes Return itself),
// which is why a sheet binds no window-wide Return shortcut. However it closes,
// the focus goes back to the control that had it when the sheet opened (usually the one that
// opened it), while that control is still on screen; else to `fallbackFocus`.
Popup {
    id: sheet

    // The dialog's name for screen readers.
    property string title
    // Where the focus goes on closing when the control that had it is gone or hidden.
    property Item fallbackFocus: null
    // The control that had the focus when the sheet opened.
    property Item opener: null
    // The control that takes the focus as the sheet opens (its default button, say), or null for
    // the content.
    property Item initialFocus: null

    parent: Overlay.overlay
    x: Math.round((parent.width - width) / 2)
    y: Math.max(0, Math.round((parent.height - height) / 3))
    modal: true
    focus: true
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, Theme.isDark ? 0.45 : 0.22) }
    background: Rectangle {
        radius: CornerRadius.large
        color: Theme.groupBackground
        border.width: 1
        border.color: Theme.separator
    }

    // The popup's own item is what accessibility presents as the dialog; the content sits in it.
    readonly property Item dialogItem: background ? background.parent : null
    onDialogItemChanged: if (dialogItem) dialogItem.Accessible.name = Qt.binding(() => sheet.title)

    onAboutToShow: opener = parent ? parent.Window.activeFocusItem : null
    onOpened: {
        const first = initialFocus ? initialFocus : contentItem
        if (first) first.forceActiveFocus(Qt.PopupFocusReason)
    }
    onClosed: {
        const target = opener && opener.visible && opener.enabled ? opener : fallbackFocus
        opener = null
        if (target && target.visible) target.forceActiveFocus(Qt.PopupFocusReason)
    }
}
