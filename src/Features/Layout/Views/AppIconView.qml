import QtQuick

// An app's icon as the panels draw it: a rounded tile in a colour taken from the app's name, with
// its initial. Decoration only: the badges name the app for assistive technologies.
Item {
    id: icon

    property string appName
    property real side: 42

    width: side
    height: side
    Accessible.ignored: true

    readonly property real hue: {
        let sum = 0
        for (let i = 0; i < appName.length; ++i) sum = (sum * 31 + appName.charCodeAt(i)) % 360
        return sum / 360
    }

    Rectangle {
        anchors.fill: parent
        radius: icon.side * 0.225
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.hsla(icon.hue, 0.62, 0.62, 1) }
            GradientStop { position: 1; color: Qt.hsla(icon.hue, 0.7, 0.42, 1) }
        }
        border.width: Math.max(icon.side / 64, 0.5)
        border.color: Qt.rgba(0, 0, 0, 0.15)
    }
    Text {
        anchors.centerIn: parent
        text: icon.appName.length > 0 ? icon.appName.charAt(0).toUpperCase() : "?"
        color: "white"
        font.pixelSize: Math.max(icon.side * 0.5, 4)
        font.weight: Font.DemiBold
    }
}
