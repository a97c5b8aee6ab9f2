import QtQuick
import Torvane.Settings
import Torvane.Shared

// A profile's badge: a circle with the icon's two-colour gradient, a thin ring, and the icon's
// 5 × 5 pixel pattern on top. Decoration: the views that place it name the profile.
Item {
    id: badge

    // A profile icon's raw value ("spark").
    property string icon: "spark"
    property real size: 44

    readonly property var style: ({
        spark: { cells: [2, 6, 7, 8, 10, 11, 12, 13, 14, 16, 17, 18, 22], pixel: [1.00, 0.86, 0.26], from: [0.22, 0.18, 0.46], to: [0.40, 0.30, 0.86] },
        sun: { cells: [2, 6, 7, 8, 10, 11, 12, 13, 14, 16, 17, 18, 22], pixel: [1.00, 0.95, 0.42], from: [0.50, 0.18, 0.12], to: [0.98, 0.60, 0.16] },
        leaf: { cells: [3, 7, 8, 11, 12, 13, 16, 17, 21], pixel: [0.74, 1.00, 0.46], from: [0.07, 0.28, 0.20], to: [0.26, 0.66, 0.38] },
        drop: { cells: [2, 6, 7, 8, 11, 12, 13, 16, 17, 18, 22], pixel: [0.78, 0.96, 1.00], from: [0.04, 0.23, 0.42], to: [0.11, 0.60, 0.88] },
        berry: { cells: [6, 8, 10, 11, 12, 13, 14, 16, 17, 18, 22], pixel: [1.00, 0.58, 0.72], from: [0.36, 0.07, 0.18], to: [0.92, 0.18, 0.44] },
        wave: { cells: [6, 7, 11, 12, 13, 17, 18, 21, 22], pixel: [0.74, 1.00, 0.94], from: [0.05, 0.30, 0.35], to: [0.16, 0.78, 0.76] },
        mint: { cells: [1, 3, 5, 6, 8, 9, 11, 12, 13, 16, 18, 22], pixel: [0.86, 1.00, 0.74], from: [0.05, 0.26, 0.19], to: [0.42, 0.90, 0.64] },
        flame: { cells: [2, 6, 7, 11, 12, 13, 15, 16, 17, 18, 21, 22, 23], pixel: [1.00, 0.82, 0.30], from: [0.45, 0.12, 0.02], to: [0.98, 0.35, 0.12] },
        lilac: { cells: [2, 6, 8, 10, 11, 12, 13, 14, 16, 18, 22], pixel: [0.95, 0.76, 1.00], from: [0.23, 0.12, 0.38], to: [0.72, 0.38, 0.94] },
        sky: { cells: [7, 11, 12, 13, 15, 16, 17, 18, 19], pixel: [0.84, 0.94, 1.00], from: [0.12, 0.22, 0.48], to: [0.44, 0.66, 0.98] }
    })[icon] || ({ cells: [], pixel: [1, 1, 1], from: [0.5, 0.5, 0.5], to: [0.3, 0.3, 0.3] })

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    // Larger than the badge, so the tinted shadow below it is not cut off.
    Canvas {
        readonly property real overhang: Math.ceil(0.2 * badge.size) + 2
        x: -overhang
        y: -overhang
        width: badge.size + 2 * overhang
        height: badge.size + 2 * overhang
        property var style: badge.style
        property bool isDark: Theme.isDark
        onStyleChanged: requestPaint()
        onIsDarkChanged: requestPaint()
        onWidthChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            const s = badge.size
            const o = overhang
            const rgb = (c, a) => Qt.rgba(c[0], c[1], c[2], a)
            ctx.reset()
            // The circle with its gradient, casting the shadow: the gradient's end colour at 28 %,
            // blurred by 12 % of the size and 4 % of the size down.
            ctx.save()
            ctx.shadowColor = rgb(style.to, 0.28)
            ctx.shadowBlur = 0.12 * s
            ctx.shadowOffsetX = 0
            ctx.shadowOffsetY = 0.04 * s
            const gradient = ctx.createLinearGradient(o, o, o + s, o + s)
            gradient.addColorStop(0, rgb(style.from, 1))
            gradient.addColorStop(1, rgb(style.to, 1))
            ctx.fillStyle = gradient
            ctx.beginPath(); ctx.arc(o + s / 2, o + s / 2, s / 2, 0, 2 * Math.PI); ctx.fill()
            ctx.restore()
            // The ring lies inside the circle's outline.
            ctx.strokeStyle = isDark ? Qt.rgba(1, 1, 1, 0.28) : Qt.rgba(0, 0, 0, 0.12)
            ctx.lineWidth = 1
            ctx.beginPath(); ctx.arc(o + s / 2, o + s / 2, s / 2 - 0.5, 0, 2 * Math.PI); ctx.stroke()
            // The 5 × 5 grid, 48 % of the size; empty cells keep their place.
            const grid = 0.48 * s
            const gap = Math.max(0.045 * grid, 1)
            const cell = (grid - 4 * gap) / 5
            const origin = o + (s - grid) / 2
            const corner = 0.22 * cell
            ctx.fillStyle = rgb(style.pixel, 1)
            for (const index of style.cells) {
                const row = Math.floor(index / 5), column = index % 5
                ctx.beginPath()
                ctx.roundedRect(origin + column * (cell + gap), origin + row * (cell + gap), cell, cell, corner, corner)
                ctx.fill()
            }
        }
    }
}
