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

        BusyIndicator {
            visible: row.showsProgress
            running: row.showsProgress
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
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
