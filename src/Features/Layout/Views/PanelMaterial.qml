import QtQuick
import Torvane.Shared

// The translucent material behind the panels' capsules and bars, with a hairline border inside
// its edge and, where asked, a soft shadow below. In a panel drawn opaque (no compositing manager
// blends it) the material is solid, casts no shadow, and is part of the panel's shape.
Item {
    id: material

    property real radius: 16
    property color borderColor: Theme.isDark ? Qt.rgba(1, 1, 1, 0.26) : Qt.rgba(0, 0, 0, 0.12)
    property color shadowColor: "transparent"
    property real shadowRadius: 0
    property real shadowOffset: 0
    // The look the panel's window is drawn in (`os::QtPanelWindow`).
    readonly property bool opaque: Window.window !== null && Window.window.drawsOpaque === true

    // A few widening layers make the shadow: soft enough, and no effect module is needed.
    Repeater {
        model: material.shadowRadius > 0 && !material.opaque ? 4 : 0
        Rectangle {
            required property int index
            x: -index * material.shadowRadius / 6
            y: material.shadowOffset - index * material.shadowRadius / 6 + index
            width: material.width + 2 * index * material.shadowRadius / 6
            height: material.height + 2 * index * material.shadowRadius / 6
            radius: material.radius + index * material.shadowRadius / 6
            color: Qt.rgba(material.shadowColor.r, material.shadowColor.g, material.shadowColor.b,
                           material.shadowColor.a / (index + 1.5))
        }
    }
    Rectangle {
        readonly property string panelShape: "fill"
        anchors.fill: parent
        radius: material.radius
        color: Theme.isDark ? Qt.rgba(0.17, 0.17, 0.18, material.opaque ? 1 : 0.88)
                            : Qt.rgba(0.97, 0.97, 0.98, material.opaque ? 1 : 0.9)
        border.width: 1
        border.color: material.borderColor
    }
}
