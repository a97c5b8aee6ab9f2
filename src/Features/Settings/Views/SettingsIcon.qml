import QtQuick
import Torvane.Settings
import Torvane.Shared

// The rounded tile of a sidebar row: a grey squircle (near black in dark appearance, with a soft
// top-to-bottom sheen and a light border; light grey with a dark border in light appearance) and
// the symbol in its tint on top. Decoration: the row names it.
Item {
    id: icon

    property string symbolKind: "system"
    property string symbolName
    property color symbolColor: Theme.primaryText
    property real size: 22

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: 0.22 * icon.size
        color: Theme.isDark ? Qt.rgba(0.07, 0.07, 0.07, 1) : Qt.rgba(0.9, 0.9, 0.9, 1)
    }

    Rectangle {
        anchors.fill: parent
        radius: 0.22 * icon.size
        visible: Theme.isDark
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(1, 1, 1, 0.1) }
            GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.04) }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.28) }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 0.22 * icon.size
        color: "transparent"
        border.width: 1
        border.color: Theme.isDark ? Qt.rgba(1, 1, 1, 0.22) : Qt.rgba(0, 0, 0, 0.18)
    }

    SymbolImage {
        anchors.centerIn: parent
        kind: icon.symbolKind
        name: icon.symbolName
        pixelSize: Math.round(0.66 * icon.size)
        semibold: true
        color: icon.symbolColor
    }
}
