import QtQuick
import Torvane.Shared

// The selected region while Quick Layout waits for an app's key: a keyboard and, with room,
// "Choose an app" and "Press app key".
Column {
    id: placeholder

    required property var info
    property int animationDuration: 0

    width: info.width
    spacing: info.spacing
    padding: info.padding
    Accessible.role: Accessible.StaticText
    Accessible.name: info.title

    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: placeholder.info.symbolFrame
        height: width
        SymbolImage {
            anchors.centerIn: parent
            name: "keyboard"
            pixelSize: Math.round(placeholder.info.symbolSize * 1.15)
            semibold: true
            color: Theme.secondaryText
        }
    }
    Text {
        width: placeholder.width - 2 * placeholder.padding
        visible: placeholder.info.showsTexts
        horizontalAlignment: Text.AlignHCenter
        text: placeholder.info.title
        elide: Text.ElideRight
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 12 * 0.78
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.primaryText
        Accessible.ignored: true
    }
    Text {
        width: placeholder.width - 2 * placeholder.padding
        visible: placeholder.info.showsTexts
        horizontalAlignment: Text.AlignHCenter
        text: placeholder.info.detail
        elide: Text.ElideRight
        font.pixelSize: 10
        font.weight: Font.Medium
        color: Theme.secondaryText
        Accessible.ignored: true
    }
}
