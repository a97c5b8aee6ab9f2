import QtQuick
import Torvane.Settings
import Torvane.Shared

// The face of a settings push button, under its content: filled with the accent colour (or the
// destructive colour) for the prominent one, the control colour with a border for the others.
// Shared by the control button (SettingsButton) and the plain one (SettingsPlainButton).
Rectangle {
    // The button drawn: its `prominent`, `fill`, `down`, `hovered` and `enabled`.
    required property Item control

    radius: CornerRadius.small
    // A disabled default action loses its fill: a faded accent under white text still reads as
    // a button to press, above all on a dark background.
    readonly property bool filled: control.prominent && control.enabled
    color: filled
           ? (control.down ? Qt.darker(control.fill, 1.2) : control.hovered ? Qt.lighter(control.fill, 1.08) : control.fill)
           : (control.down ? Qt.darker(Theme.controlBackground, 1.1) : Theme.controlBackground)
    border.width: filled ? 0 : 1
    border.color: Theme.controlBorder
    opacity: control.enabled ? 1 : 0.5
}
