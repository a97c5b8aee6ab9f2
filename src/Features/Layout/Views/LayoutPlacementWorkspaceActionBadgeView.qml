import QtQuick
import Torvane.Shared

// The focused window that would join the workspace (a plus) or replace the window in the selected
// regions (two arrows), at the centre of the selection.
Column {
    id: badge

    required property var info

    width: info.width
    spacing: info.spacing
    Accessible.role: Accessible.StaticText
    Accessible.name: info.accessibilityLabel

    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: badge.info.iconSide
        height: badge.info.iconSide
        Accessible.ignored: true

        AppIconView { appName: badge.info.appName; side: badge.info.iconSide }
        Rectangle {
            // The mark's shadow.
            x: mark.x
            y: mark.y + 1
            width: mark.width
            height: mark.height
            radius: width / 2
            color: Qt.rgba(0, 0, 0, 0.22)
        }
        Rectangle {
            id: mark
            width: badge.info.markDiameter
            height: width
            radius: width / 2
            x: parent.width - width
            y: parent.height - height
            color: Theme.tint("blue")
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.8)
            SymbolImage {
                anchors.centerIn: parent
                name: badge.info.markSymbol
                pixelSize: Math.round(badge.info.markSymbolSize * 1.3)
                semibold: true
                color: "white"
            }
        }
    }
    Text {
        visible: badge.info.isFull
        width: badge.width
        horizontalAlignment: Text.AlignHCenter
        text: badge.info.appName
        elide: Text.ElideRight
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 12 * 0.78
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.primaryText
        Accessible.ignored: true
    }
}
