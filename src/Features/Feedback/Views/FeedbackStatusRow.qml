import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The floating row that says where the last send stands: a spinner while sending, else the
// state's symbol, and the text, wrapped to any length; tinted by the state.
Rectangle {
    id: row

    property string text
    property string symbol
    // "secondary", "green" or "orange".
    property string tint: "secondary"
    property bool showsProgress: false

    readonly property color tintColor: tint === "green" ? (Theme.isDark ? "#30d158" : "#248a3d")
                                     : tint === "orange" ? Theme.warning : Theme.secondaryText

    implicitHeight: content.implicitHeight + 20
    radius: 12
    color: Theme.groupBackground
    border.width: 1
    border.color: Theme.separator

    Accessible.role: Accessible.StatusBar
    Accessible.name: row.text

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 10

        // An open ring turning in the row's tint while the send is under way.
        Item {
            objectName: "feedbackStatusSpinner"
            visible: row.showsProgress
            Layout.preferredWidth: 17
            Layout.preferredHeight: 17
            Rectangle {
                id: ring
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 2
                border.color: Qt.rgba(row.tintColor.r, row.tintColor.g, row.tintColor.b, 0.3)
            }
            Rectangle {
                width: 5
                height: 5
                radius: 2.5
                color: row.tintColor
                x: ring.width / 2 - width / 2 + (ring.width / 2 - 1) * Math.cos(angle)
                y: ring.height / 2 - height / 2 + (ring.height / 2 - 1) * Math.sin(angle)
                property real angle: 0
                NumberAnimation on angle {
                    running: row.showsProgress && row.visible
                    from: 0; to: 2 * Math.PI; duration: 900; loops: Animation.Infinite
                }
            }
        }
        SymbolImage {
            visible: !row.showsProgress
            name: row.symbol
            pixelSize: 17
            color: row.tintColor
        }
        Text {
            objectName: "feedbackStatusText"
            Layout.fillWidth: true
            text: row.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: row.tintColor
        }
    }
}
