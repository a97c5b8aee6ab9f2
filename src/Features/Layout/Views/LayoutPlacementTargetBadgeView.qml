import QtQuick
import Torvane.Shared

// The window being placed, at the centre of the selection: its icon and, with room, its name.
Column {
    id: badge

    required property var info
    property int animationDuration: 0

    width: info.width
    spacing: info.spacing
    padding: info.margin
    Accessible.role: Accessible.StaticText
    Accessible.name: info.accessibilityLabel

    AppIconView {
        anchors.horizontalCenter: parent.horizontalCenter
        appName: badge.info.appName
        side: badge.info.iconSide
        Behavior on side { NumberAnimation { duration: badge.animationDuration; easing.type: Easing.OutCubic } }
    }
    Text {
        visible: badge.info.isFull
        width: badge.width - 2 * badge.padding
        horizontalAlignment: Text.AlignHCenter
        text: badge.info.appName
        elide: Text.ElideRight
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 12 * 0.78
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.primaryText
    }
}
