import QtQuick
import Torvane.Settings
import Torvane.Shared

// The miniature of one Hyper minus step on a window that touches the screen's left edge: the
// window before (dashed) and after (filled) for the chosen edge behaviour. Decoration.
PreviewFrame {
    id: preview

    property rect screen
    property rect before
    property rect after

    Canvas {
        anchors.fill: parent
        property rect after: preview.after
        property color accent: Theme.accentVivid
        property color line: Theme.secondaryText
        onAfterChanged: requestPaint()
        onAccentChanged: requestPaint()
        onLineChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const rounded = (r, radius) => {
                ctx.beginPath()
                ctx.roundedRect(r.x, r.y, r.width, r.height, radius, radius)
            }
            ctx.setLineDash([3, 3])
            ctx.lineWidth = 1
            ctx.strokeStyle = Qt.rgba(line.r, line.g, line.b, line.a * 0.45)
            rounded(preview.before, 4)
            ctx.stroke()
            ctx.setLineDash([])
            ctx.fillStyle = Qt.rgba(accent.r, accent.g, accent.b, 0.18)
            rounded(after, 4)
            ctx.fill()
            ctx.lineWidth = 2
            ctx.strokeStyle = Qt.rgba(accent.r, accent.g, accent.b, 0.8)
            rounded(Qt.rect(after.x + 1, after.y + 1, after.width - 2, after.height - 2), 4)
            ctx.stroke()
        }
    }
}
