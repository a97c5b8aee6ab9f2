import QtQuick
import Torvane.Shared

// A wrapping text of the report that can be selected and copied. A text edit laid out straight in
// a layout keeps the height of its first, narrow layout (its size follows its width only later)
// and leaves a gap under a short text; so the height here is that of the same text drawn plainly,
// which follows the width at once, and the edit shows and selects it.
Item {
    id: box

    property string text
    property bool monospaced: false
    readonly property font textFont: Qt.font({
        family: box.monospaced ? "monospace" : Qt.application.font.family,
        weight: box.monospaced ? Font.DemiBold : Font.Normal,
        pixelSize: 12
    })

    implicitHeight: measure.implicitHeight

    Text {
        id: measure
        width: box.width
        text: box.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: box.textFont
        opacity: 0
        Accessible.ignored: true
    }
    TextEdit {
        anchors.fill: parent
        text: box.text
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        activeFocusOnPress: false
        wrapMode: TextEdit.Wrap
        font: box.textFont
        color: Theme.secondaryText
        selectionColor: Theme.selection
    }
}
