import QtQuick
import Torvane.Shared

// The overlay notice: a capsule with a symbol and a sentence on one line, or on two when one line
// is wider than the notice may be.
Item {
    id: notice

    required property string message
    required property string symbolKind
    required property string symbolName
    required property real maximumWidth

    objectName: "overlayNotice"
    readonly property bool fitsOneLine: oneLine.implicitWidth + symbol.width + 12 + 40 + 4 <= maximumWidth
    implicitWidth: Math.min(row.implicitWidth + 40 + 4, maximumWidth)
    implicitHeight: row.implicitHeight + 24 + 4

    Text { id: oneLine; visible: false; text: notice.message; font: message.font }

    PanelMaterial {
        anchors.fill: parent
        anchors.margins: 2
        radius: height / 2
        borderColor: Theme.quaternaryFill
        shadowColor: Qt.rgba(0, 0, 0, Theme.isDark ? 0.3 : 0.14)
        shadowRadius: 2
        shadowOffset: 1
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 12
        SymbolImage {
            id: symbol
            anchors.verticalCenter: parent.verticalCenter
            kind: notice.symbolKind
            name: notice.symbolName
            pixelSize: 17
            semibold: true
        }
        Text {
            id: message
            anchors.verticalCenter: parent.verticalCenter
            width: notice.fitsOneLine ? implicitWidth : notice.maximumWidth - symbol.width - 12 - 44
            text: notice.message
            wrapMode: notice.fitsOneLine ? Text.NoWrap : Text.Wrap
            maximumLineCount: notice.fitsOneLine ? 1 : 2
            elide: Text.ElideRight
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.primaryText
        }
    }
}
