import QtQuick
import Torvane.Settings
import Torvane.Shared

// Up to three member icons of a group, each overlapping the one before by 10 points on a ring of
// the background, in a 54-point slot that does not clip; a placeholder symbol without members.
Item {
    id: stack

    // Image sources of the first members, in member order (only three are drawn).
    property var icons: []
    property color ringColor: Theme.groupBackground

    implicitWidth: 54
    implicitHeight: 30
    Accessible.ignored: true

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: -14
        visible: stack.icons.length > 0
        Repeater {
            model: stack.icons.slice(0, 3)
            delegate: Rectangle {
                required property string modelData
                width: 30
                height: 30
                radius: 15
                color: stack.ringColor
                Image {
                    anchors.centerIn: parent
                    width: 26
                    height: 26
                    source: parent.modelData
                    sourceSize: Qt.size(52, 52)
                    fillMode: Image.PreserveAspectFit
                }
            }
        }
    }
    SymbolImage {
        objectName: "shortcutGroupPlaceholderIcon"
        anchors.verticalCenter: parent.verticalCenter
        x: 2
        visible: stack.icons.length === 0
        name: "app.dashed"
        pixelSize: 26
        color: Theme.secondaryText
    }
}
