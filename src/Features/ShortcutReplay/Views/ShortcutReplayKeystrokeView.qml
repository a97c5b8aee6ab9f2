import QtQuick
import Torvane.Shared
import Torvane.ShortcutReplay

// The keystroke overlay over a whole screen: transparent, with one row of keycaps the view model
// lays out and animates. Each keycap is a rounded cap with a soft shadow below, a hairline edge
// and its label; the model gives every place, size and colour. In a window drawn opaque (no
// compositing manager blends it) the keycaps are the window's shape, solid and without shadows.
Item {
    id: view

    required property ShortcutReplayKeystrokeViewModel model
    readonly property bool opaque: Window.window !== null && Window.window.drawsOpaque === true

    // The model's colours follow the desktop's appearance.
    Binding {
        target: view.model
        property: "isDark"
        value: Theme.isDark
    }
    Binding {
        target: view.model
        property: "isOpaque"
        value: view.opaque
    }

    Repeater {
        // By count, so that a step of the animation moves the keycaps instead of making them anew.
        model: view.model.keycapCount

        Item {
            id: keycap

            required property int index
            readonly property var cap: view.model.keycaps[index] ?? ({})

            x: cap.x ?? 0
            y: cap.y ?? 0
            width: cap.width ?? 0
            height: cap.height ?? 0
            scale: cap.scale ?? 1
            Accessible.ignored: true

            // A few widening layers below the cap make its shadow, without an effect module.
            Repeater {
                model: view.opaque ? 0 : 4
                Rectangle {
                    required property int index
                    readonly property real spread: (index + 1) * (keycap.cap.shadowBlur ?? 0) / 4
                    x: -spread / 2
                    y: (keycap.cap.shadowOffset ?? 0) - spread / 2
                    width: keycap.width + spread
                    height: keycap.height + spread
                    radius: (keycap.cap.radius ?? 0) + spread / 2
                    color: Qt.rgba(0, 0, 0, (keycap.cap.shadowColor ? keycap.cap.shadowColor.a : 0) / (index + 1.6))
                }
            }
            Rectangle {
                readonly property string panelShape: "fill"
                anchors.fill: parent
                radius: keycap.cap.radius ?? 0
                color: keycap.cap.fillColor ?? "transparent"
            }
            Rectangle {
                anchors.fill: parent
                anchors.margins: 0.5
                radius: keycap.cap.radius ?? 0
                color: "transparent"
                border.width: 1
                border.color: keycap.cap.strokeColor ?? "transparent"
            }
            Text {
                anchors.centerIn: parent
                text: keycap.cap.text ?? ""
                color: keycap.cap.textColor ?? "transparent"
                font.pixelSize: view.model.fontPixelSize
                font.weight: Font.DemiBold
                font.letterSpacing: view.model.letterSpacing
            }
        }
    }
}
