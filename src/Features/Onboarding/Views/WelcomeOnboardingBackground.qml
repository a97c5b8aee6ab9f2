import QtQuick
import Torvane.Shared

// The soft colour field behind the onboarding: purple, indigo and blue along the top, pink and teal
// at the sides, fading into the window's base colour (black in dark, white in light) towards the
// bottom. Soft overlapping glows stand in for a blurred mesh gradient. It takes no input and is
// hidden from assistive technologies.
Canvas {
    id: background

    readonly property bool isDark: Theme.isDark

    enabled: false
    Accessible.ignored: true
    onIsDarkChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const context = getContext("2d")
        context.reset()
        const base = isDark ? "0,0,0" : "255,255,255"
        context.fillStyle = "rgba(" + base + ",0.0)"
        context.fillRect(0, 0, width, height)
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
            context.fillRect(0, 0, width, height)
        }
    }
}
