import QtQuick
import Torvane.Shared

// The soft colour field behind the onboarding: purple, indigo and blue along the top, pink and teal
// at the sides, fading into the window's base colour (black in dark, white in light) towards the
// bottom. Soft overlapping glows stand in for a blurred mesh gradient. It takes no input and is
// hidden from assistive technologies.
//
// Every pixel of a glow is worked out on the CPU, before the welcome's first full frame. The glows
// change over hundreds of pixels, so the field is painted at a quarter of the window's size each
// way and drawn stretched and smoothed to fill it: a sixteenth of the pixels for a picture that
// differs from the full-size one by under a shade. Each glow still fills only the rows and columns
// it can reach: beyond its radius a glow is fully transparent and leaves a pixel as it was. Its
// disc is covered with bands of whole pixels, each from the left edge (the gradient is worked out
// along a row from where the fill starts, so a later start would change some pixels by a shade) to
// the disc's right end at the band's row nearest the centre.
Item {
    id: field

    // How many window pixels each painted pixel covers, each way.
    readonly property int detail: 4

    enabled: false
    Accessible.ignored: true

    Canvas {
        id: background

        readonly property bool isDark: Theme.isDark

        width: Math.ceil(field.width / field.detail)
        height: Math.ceil(field.height / field.detail)
        scale: field.detail
        transformOrigin: Item.TopLeft
        smooth: true
        onIsDarkChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()

        onPaint: {
            const context = getContext("2d")
            context.reset()
            // Control points (fractions of the area) and their colours, with the centre pulled up and
            // right and the side points slightly down.
            const glows = [
                [0.0, 0.0, "128,80,220", 0.48], [0.5, 0.0, "88,86,214", 0.34], [1.0, 0.0, "10,132,255", 0.32],
                [0.0, 0.52, "255,55,135", 0.18], [1.0, 0.52, "48,176,199", 0.20]
            ]
            const reach = Math.max(width, height) * 0.6
            for (const glow of glows) {
                const x = glow[0] * width
                const y = glow[1] * height
                const gradient = context.createRadialGradient(x, y, 0, x, y, reach)
                gradient.addColorStop(0, "rgba(" + glow[2] + "," + glow[3] + ")")
                gradient.addColorStop(1, "rgba(" + glow[2] + ",0)")
                context.fillStyle = gradient
                fillDisc(context, x, y, reach)
            }
        }

        // Fills the pixels of the area within `radius` of (x, y) with the current fill style, band by band.
        function fillDisc(context, x, y, radius) {
            const band = 32
            const top = Math.max(0, Math.floor(y - radius))
            const bottom = Math.min(height, Math.ceil(y + radius))
            for (let rowTop = top; rowTop < bottom; rowTop += band) {
                const rowBottom = Math.min(bottom, rowTop + band)
                // The band's row nearest the centre, where the disc is widest.
                const gap = y < rowTop ? rowTop - y : (y > rowBottom ? y - rowBottom : 0)
                if (gap >= radius) continue
                const right = Math.min(width, Math.ceil(x + Math.sqrt(radius * radius - gap * gap)))
                if (right > 0) context.fillRect(0, rowTop, right, rowBottom - rowTop)
            }
        }
    }
}
