import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// One input of a Quick Layout gesture: its picture and title, tinted by whether it is done (green),
// current (the accent, pulsing while the practice runs) or still to come. A screen reader hears
// the title and the state ("Hold Hyper", "Current step").
Rectangle {
    id: box

    // One row of the practice's `inputs`: {id, title, symbol, symbolIsAsset, state, stateText}.
    required property var input
    property bool isActive: false
    property bool reducesMotion: false

    readonly property bool isComplete: input.state === "complete"
    readonly property bool isCurrent: input.state === "current"
    readonly property color tint: isComplete ? Theme.success : isCurrent ? Theme.accent : Theme.secondaryText
    // 0 at rest; 0 → 1 → 0 over 1.4 s while the current box of a running practice pulses.
    property real pulse: 0

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 20
    radius: 10
    color: Qt.rgba(tint.r, tint.g, tint.b, isComplete ? 0.12 : isCurrent ? 0.1 + 0.11 * pulse : 0.08)
    border.width: 1
    border.color: Qt.rgba(tint.r, tint.g, tint.b, isComplete ? 0.24 : isCurrent ? 0.24 + 0.3 * pulse : 0.14)
    scale: isCurrent ? 1 + 0.015 * pulse : 1

    SequentialAnimation on pulse {
        running: box.isCurrent && box.isActive && !box.reducesMotion
        loops: Animation.Infinite
        NumberAnimation { to: 1; duration: 700; easing.type: Easing.InOutCubic }
        NumberAnimation { to: 0; duration: 700; easing.type: Easing.InOutCubic }
        onRunningChanged: if (!running) box.pulse = 0
    }

    RowLayout {
        id: row
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 24)
        spacing: 10
        SymbolImage {
            kind: box.input.symbolIsAsset ? "asset" : "system"
            name: box.input.symbol
            pixelSize: 15
            semibold: true
            color: box.tint
        }
        Text {
            Layout.fillWidth: true
            text: box.input.title
            textFormat: Text.PlainText
            font: WelcomeOnboardingFont.emphasizedBody
            color: box.isComplete || box.isCurrent ? Theme.primaryText : Theme.secondaryText
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
            Accessible.ignored: true
        }
    }

    Accessible.role: Accessible.StaticText
    Accessible.name: input.title
    Accessible.description: input.stateText
}
