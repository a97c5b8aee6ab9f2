import QtQuick
import Torvane.Shared

// One hint of the strip: a key chip and what the key does.
Row {
    id: item

    required property string key
    required property string label
    property color keyCapBorder

    spacing: 8
    Accessible.ignored: true

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: keyText.implicitWidth + 16
        height: keyText.implicitHeight + 8
        radius: 6
        color: Theme.isDark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(1, 1, 1, 0.75)
        border.width: 1
        border.color: item.keyCapBorder
        Text {
            id: keyText
            anchors.centerIn: parent
            text: item.key
            font.pixelSize: 10
            font.weight: Font.DemiBold
            color: Theme.primaryText
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: item.label
        font.pixelSize: 11
        font.weight: Font.Medium
        color: Theme.primaryText
    }
}
