import QtQuick
import Torvane.Settings
import Torvane.Shared

// The miniature of the resize grid: its cells, a window that fills whole cells, and the grid's
// size in the top-trailing corner. Decoration.
PreviewFrame {
    id: preview

    property int cellsPerSide: 16
    property rect window
    property string badgeText

    Canvas {
        anchors.fill: parent
        property int cells: preview.cellsPerSide
        property rect window: preview.window
        property color accent: Theme.accentVivid
        property color line: Theme.secondaryText
        onCellsChanged: requestPaint()
        onWindowChanged: requestPaint()
        onAccentChanged: requestPaint()
        onLineChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.beginPath()
            for (let i = 1; i < cells; ++i) {
                const x = Math.round(width * i / cells) + 0.5
                const y = Math.round(height * i / cells) + 0.5
                ctx.moveTo(x, 0); ctx.lineTo(x, height)
                ctx.moveTo(0, y); ctx.lineTo(width, y)
            }
            ctx.lineWidth = 1
            ctx.strokeStyle = Qt.rgba(line.r, line.g, line.b, line.a * 0.2)
            ctx.stroke()
            ctx.beginPath()
            ctx.roundedRect(window.x, window.y, window.width, window.height, 4, 4)
            ctx.fillStyle = Qt.rgba(accent.r, accent.g, accent.b, 0.18)
            ctx.fill()
            ctx.beginPath()
            ctx.roundedRect(window.x + 1, window.y + 1, window.width - 2, window.height - 2, 4, 4)
            ctx.lineWidth = 2
            ctx.strokeStyle = Qt.rgba(accent.r, accent.g, accent.b, 0.8)
            ctx.stroke()
        }
    }

    Rectangle {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 6
        width: badge.implicitWidth + 12
        height: badge.implicitHeight + 8
        radius: height / 2
        color: Qt.rgba(Theme.groupBackground.r, Theme.groupBackground.g, Theme.groupBackground.b, 0.9)
        Text {
            id: badge
            objectName: "gridPreviewBadge"
            anchors.centerIn: parent
            text: preview.badgeText
            font.pixelSize: 10
            color: Theme.secondaryText
        }
    }
}
