import QtQuick
import QtQuick.Controls
import Torvane.Settings
import Torvane.Shared

// A push button of the settings window; the prominent one (the default action) is filled with the
// accent colour.
AbstractButton {
    id: button

    property bool prominent: false

    implicitWidth: Math.max(72, label.implicitWidth + 2 * Spacing.large)
    implicitHeight: label.implicitHeight + 2 * Spacing.extraSmall
    hoverEnabled: true

    background: Rectangle {
        radius: CornerRadius.small
        color: button.prominent
               ? (button.down ? Qt.darker(Theme.accent, 1.2) : button.hovered ? Qt.lighter(Theme.accent, 1.08) : Theme.accent)
               : (button.down ? Qt.darker(Theme.controlBackground, 1.1) : Theme.controlBackground)
        border.width: button.prominent ? 0 : 1
        border.color: Theme.controlBorder
        opacity: button.enabled ? 1 : 0.5
    }

    contentItem: Text {
        id: label
        text: button.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 13
        font.weight: button.prominent ? Font.DemiBold : Font.Normal
        color: button.prominent ? "#ffffff" : Theme.primaryText
    }

    Accessible.role: Accessible.Button
    Accessible.name: text
}
