pragma Singleton
import QtQuick

// The appearance every view of the program draws with: light or dark after the desktop's
// palette, the colours derived from it, and whether motion is reduced.
QtObject {
    id: theme

    readonly property SystemPalette palette: SystemPalette { colorGroup: SystemPalette.Active }
    readonly property bool isDark: palette.window.hslLightness < 0.5

    // Set by the window from the desktop's reduce-motion setting: state changes then happen at once.
    property bool reducesMotion: false
    // The spring of state changes (critically damped): its response in milliseconds, or none.
    readonly property int springDuration: reducesMotion ? 0 : 500

    readonly property color windowBackground: isDark ? Qt.darker(palette.window, 1.35) : Qt.darker(palette.window, 1.02)
    readonly property color sidebarBackground: isDark ? Qt.darker(palette.window, 1.6) : Qt.darker(palette.window, 1.07)
    readonly property color groupBackground: isDark ? Qt.lighter(windowBackground, 1.45) : Qt.lighter(palette.window, 1.2)
    readonly property color primaryText: palette.windowText
    readonly property color secondaryText: Qt.rgba(primaryText.r, primaryText.g, primaryText.b, isDark ? 0.62 : 0.58)
    readonly property color tertiaryText: Qt.rgba(primaryText.r, primaryText.g, primaryText.b, 0.35)
    // A text field's prompt: lighter than what is typed, yet 4.5:1 against the field in both
    // appearances (the tertiary text reads at 2.4:1 on a light field).
    readonly property color placeholderText: secondaryText
    readonly property color separator: Qt.rgba(primaryText.r, primaryText.g, primaryText.b, isDark ? 0.14 : 0.1)
    readonly property color quaternaryFill: Qt.rgba(primaryText.r, primaryText.g, primaryText.b, isDark ? 0.1 : 0.06)
    readonly property color controlBackground: isDark ? Qt.lighter(groupBackground, 1.35) : "#ffffff"
    // Menus lie over the page: a shade lighter than the controls in dark, white in light.
    readonly property color menuBackground: isDark ? Qt.lighter(groupBackground, 1.25) : "#ffffff"
    readonly property color controlBorder: Qt.rgba(primaryText.r, primaryText.g, primaryText.b, isDark ? 0.2 : 0.18)
    readonly property color accent: palette.highlight
    // The accent for strokes and fills on the views' own drawings, which stay legible on a dark
    // background even where the desktop's highlight is deep.
    readonly property color accentVivid: isDark
        ? Qt.hsla(accent.hslHue, Math.max(accent.hslSaturation, 0.65), Math.max(accent.hslLightness, 0.6), 1)
        : accent
    readonly property color selection: Qt.rgba(accent.r, accent.g, accent.b, isDark ? 0.45 : 0.22)
    // Dark enough for text on the light window background (4.5:1), light enough on the dark one.
    readonly property color warning: isDark ? "#ff9f0a" : "#a84400"
    // Dark enough on white, light enough on the dark groups.
    readonly property color success: isDark ? "#30d158" : "#1b7a35"
    readonly property color destructive: isDark ? "#ff453a" : "#d70015"

    // The standard named colours that tint symbols, by name.
    function tint(name) {
        switch (name) {
        case "yellow": return isDark ? "#ffd60a" : "#d9a400"
        case "gray": return isDark ? "#98989d" : "#8e8e93"
        case "blue": return isDark ? "#0a84ff" : "#007aff"
        case "purple": return isDark ? "#bf5af2" : "#af52de"
        case "indigo": return isDark ? "#5e5ce6" : "#5856d6"
        case "orange": return isDark ? "#ff9f0a" : "#ff9500"
        case "pink": return isDark ? "#ff375f" : "#ff2d55"
        case "cyan": return isDark ? "#64d2ff" : "#32ade6"
        case "red": return isDark ? "#ff453a" : "#ff3b30"
        }
        return primaryText
    }
}
