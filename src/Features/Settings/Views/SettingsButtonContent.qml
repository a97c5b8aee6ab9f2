import QtQuick
import Torvane.Settings
import Torvane.Shared

// The content of a settings push button: its symbol, if any, before its text, centred. Shared by
// the control button (SettingsButton) and the plain one (SettingsPlainButton).
Item {
    // The button drawn: its `symbol`, `text`, `prominent` and `enabled`.
    required property Item control

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight
    Row {
        id: content
        anchors.centerIn: parent
        spacing: 5
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.symbol !== ""
            name: control.symbol
            pixelSize: 14
            color: label.color
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            // A symbol-only button keeps its symbol centred.
            visible: control.text !== ""
            text: control.text
            font.pixelSize: 13
            font.weight: control.prominent ? Font.DemiBold : Font.Normal
            color: !control.enabled ? Theme.tertiaryText : control.prominent ? "#ffffff" : Theme.primaryText
        }
    }
}
