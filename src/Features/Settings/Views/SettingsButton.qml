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

    background: Rectangle {
        radius: CornerRadius.small
        // A disabled default action loses its fill: a faded accent under white text still reads as
        // a button to press, above all on a dark background.
        readonly property bool filled: button.prominent && button.enabled
        color: filled
               ? (button.down ? Qt.darker(button.fill, 1.2) : button.hovered ? Qt.lighter(button.fill, 1.08) : button.fill)
               : (button.down ? Qt.darker(Theme.controlBackground, 1.1) : Theme.controlBackground)
        border.width: filled ? 0 : 1
        border.color: Theme.controlBorder
        opacity: button.enabled ? 1 : 0.5
    }

    FocusRing { radiusOfControl: CornerRadius.small }
    // Space presses it (the control's own key); Return as well.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Item {
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 5
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.symbol !== ""
                name: button.symbol
                pixelSize: 14
                color: label.color
            }
            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                // A symbol-only button keeps its symbol centred.
                visible: button.text !== ""
                text: button.text
                font.pixelSize: 13
                font.weight: button.prominent ? Font.DemiBold : Font.Normal
                color: !button.enabled ? Theme.tertiaryText : button.prominent ? "#ffffff" : Theme.primaryText
            }
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: text
}
