import QtQuick
import Torvane.Settings
import Torvane.Shared

// A settings push button drawn as SettingsButton is, made of plain items (PlainButton) so that a
// view using it loads none of the controls' modules: the welcome's first page.
PlainButton {
    id: button

    property bool prominent: false
    // A confirmation that deletes: filled with the destructive colour instead of the accent.
    property bool destructive: false
    // A symbol before the text, or none.
    property string symbol
    readonly property color fill: destructive ? Theme.destructive : Theme.accent

    implicitWidth: Math.max(72, content.implicitWidth + 2 * Spacing.large)
    implicitHeight: content.implicitHeight + 2 * Spacing.extraSmall

    SettingsButtonBackground {
        anchors.fill: parent
        control: button
    }
    SettingsButtonContent {
        id: content
        anchors.fill: parent
        control: button
    }
    FocusRing { radiusOfControl: CornerRadius.small }
}
