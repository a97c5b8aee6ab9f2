import QtQuick
import Torvane.Shared

// A square app icon of a given size for an optional app; while no icon is known (or there is no
// app), a tinted tile with the grid symbol. Decoration: hidden from accessibility.
Item {
    id: icon

    // An image source, or "" when there is no app.
    property string source
    property real size: 28

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Image {
        id: image
        anchors.fill: parent
        source: icon.source
        sourceSize: Qt.size(icon.size * 2, icon.size * 2)
        fillMode: Image.PreserveAspectFit
        asynchronous: false
        visible: status === Image.Ready
    }

    Rectangle {
        anchors.fill: parent
        visible: !image.visible
        radius: 10
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.14)
        SymbolImage {
            anchors.centerIn: parent
            name: "square.grid.2x2.fill"
            pixelSize: Math.round(icon.size * 0.55)
            semibold: true
            color: Theme.accentVivid
        }
    }
}
