import QtQuick
import Torvane.Shared

// A symbol of the program's one symbol table, drawn at `pixelSize` in `color`. It adds no size or
// colour of its own beyond what its holder gives, and it is decoration: hidden from accessibility.
Text {
    id: image

    // "system" or "asset".
    property string kind: "system"
    property string name
    property int pixelSize: 16
    property bool semibold: false

    readonly property var glyph: SymbolIcons.glyph(kind, name)

    text: glyph.text
    // Without a glyph (no name, or one the table lacks) it draws nothing: in the application's
    // family it needs no font of its own.
    font.family: glyph.font === "icons" ? SymbolIcons.iconFontFamily : glyph.font === "text" ? "" : Qt.application.font.family
    font.pixelSize: glyph.font === "icons" ? pixelSize : Math.round(pixelSize * 0.9)
    font.weight: glyph.font === "text" || semibold ? Font.DemiBold : Font.Normal
    color: Theme.primaryText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
