import QtQuick
import Torvane.Settings
import Torvane.Shared

// A capsule badge: a symbol and a title in the tint, on the tint at low opacity.
Rectangle {
    id: badge

    property string title
    property string symbol
    property color tint: Theme.secondaryText

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 8
    radius: height / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.15)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        SymbolImage { anchors.verticalCenter: parent.verticalCenter; name: badge.symbol; pixelSize: 11; color: badge.tint }
        Text { anchors.verticalCenter: parent.verticalCenter; text: badge.title; font.pixelSize: 11; color: badge.tint }
    }
    Accessible.role: Accessible.StaticText
    Accessible.name: title
}
