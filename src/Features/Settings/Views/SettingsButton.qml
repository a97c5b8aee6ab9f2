import QtQuick
import QtQuick.Templates as T
import Torvane.Settings
import Torvane.Shared

// A push button of the settings window; the prominent one (the default action) is filled with the
// accent colour, a destructive one with the destructive colour.
T.AbstractButton {
    id: button

    property bool prominent: false
    // A confirmation that deletes: filled with the destructive colour instead of the accent.
    property bool destructive: false
    // A symbol before the text, or none.
    property string symbol
    readonly property color fill: destructive ? Theme.destructive : Theme.accent

    implicitWidth: Math.max(72, content.implicitWidth + 2 * Spacing.large)
    implicitHeight: content.implicitHeight + 2 * Spacing.extraSmall
    hoverEnabled: true

    background: SettingsButtonBackground { control: button }

    FocusRing { radiusOfControl: CornerRadius.small }
    // Space presses it (the control's own key); Return as well.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: SettingsButtonContent { id: content; control: button }

    Accessible.role: Accessible.Button
    Accessible.name: text
}
