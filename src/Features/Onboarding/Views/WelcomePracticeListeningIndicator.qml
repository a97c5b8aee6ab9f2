import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The pill that says the page waits for a key press: it pulses gently while the page listens (at
// rest when motion is reduced) and turns into a green confirmation with a check mark once the
// press was seen. A part of the label may stand out. One static text for a screen reader.
Rectangle {
    id: pill

    property string label
    property string emphasizedText
    property string completeLabel
    property bool isComplete: false
    property bool isActive: false
    property string systemImage: "waveform"
    property bool reducesMotion: false

    readonly property string shownText: isComplete ? completeLabel : label
    readonly property color tint: isComplete ? Theme.success : Theme.accent
    // 0 at rest; 0 → 1 → 0 over 1.4 s while listening.
    property real pulse: 0

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
    function hex(value) {
        const text = Math.round(value * 255).toString(16)
        return text.length < 2 ? "0" + text : text
    }
    // "#aarrggbb", the form the styled text takes a translucent colour in.
    function argb(color) {
        return "#" + hex(color.a) + hex(color.r) + hex(color.g) + hex(color.b)
    }
    // The label with the emphasized part in the primary colour and the rest in the secondary one;
    // plain when there is nothing (found) to emphasize.
    function styledText() {
        const at = isComplete || emphasizedText.length === 0 ? -1 : label.indexOf(emphasizedText)
        if (at < 0) return escaped(shownText)
        const rest = "<font color=\"" + argb(Theme.secondaryText) + "\">"
        return rest + escaped(label.substring(0, at)) + "</font>" + escaped(emphasizedText) + rest
               + escaped(label.substring(at + emphasizedText.length)) + "</font>"
    }

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 16
    radius: 10
    color: Qt.rgba(tint.r, tint.g, tint.b, isComplete ? 0.12 : 0.10 + 0.11 * pulse)
    border.width: 1
    border.color: Qt.rgba(tint.r, tint.g, tint.b, isComplete ? 0.24 : 0.24 + 0.30 * pulse)
    scale: isComplete ? 1 : 1 + 0.02 * pulse
    transformOrigin: Item.Left

    // The glow: the accent around the pill, growing with the pulse.
    Rectangle {
        z: -1
        visible: !pill.isComplete
        anchors.fill: parent
        anchors.margins: -(3 + 9 * pill.pulse) / 2
        radius: pill.radius + (3 + 9 * pill.pulse) / 2
        color: Qt.rgba(pill.tint.r, pill.tint.g, pill.tint.b, 0.04 + 0.18 * pill.pulse)
        opacity: 0.6
    }

    SequentialAnimation on pulse {
        running: pill.isActive && !pill.isComplete && !pill.reducesMotion
        loops: Animation.Infinite
        NumberAnimation { to: 1; duration: 700; easing.type: Easing.InOutCubic }
        NumberAnimation { to: 0; duration: 700; easing.type: Easing.InOutCubic }
        onRunningChanged: if (!running) pill.pulse = 0
    }

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 10
        SymbolImage {
            name: pill.isComplete ? "checkmark.circle.fill" : pill.systemImage
            pixelSize: 17
            semibold: true
            color: pill.tint
        }
        Text {
            objectName: "welcomeListeningText"
            // Long enough for any shortcut; a longer label shrinks, then ends in an ellipsis.
            Layout.maximumWidth: 480
            text: pill.styledText()
            textFormat: Text.StyledText
            font: WelcomeOnboardingFont.listeningTitle
            color: Theme.primaryText
            maximumLineCount: 1
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.round(17 * 0.8)
            Accessible.ignored: true
        }
    }

    Accessible.role: Accessible.StaticText
    Accessible.name: shownText
}
