import QtQuick
import Torvane.Settings
import Torvane.Shared

// One key of a shortcut drawn as a keycap: plain (material, primary text) or emphasized (accent
// fill, white text), at least 42 by 38 points, its label shown as it is.
Rectangle {
    id: keycap

    // A WelcomeOnboardingModel: the padding that suits the label.
    required property var model
    property string label
    property bool isEmphasized: false

    implicitWidth: Math.max(42, text.implicitWidth + 2 * model.appearance.keycapPadding(label))
    implicitHeight: Math.max(38, text.implicitHeight)
    radius: 10
    color: isEmphasized ? Theme.accent : Qt.rgba(Theme.groupBackground.r, Theme.groupBackground.g, Theme.groupBackground.b, 0.9)
    border.width: 1
    border.color: isEmphasized ? Qt.rgba(1, 1, 1, 0.18)
                               : Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, 0.13)
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    Text {
        id: text
        anchors.centerIn: parent
        text: keycap.label
        textFormat: Text.PlainText
        font.pixelSize: 15
        font.weight: Font.Bold
        color: keycap.isEmphasized ? "#ffffff" : Theme.primaryText
        Accessible.ignored: true
    }
}
