import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Shared

// A ready-made text to copy (a URL action or a terminal command): its title and description, the
// text in a box, and a copy button that shows a green checkmark for two seconds after a copy.
ColumnLayout {
    id: row

    property string title
    property string description
    property string value
    property string copyTitle
    property bool copied: false

    Layout.fillWidth: true
    spacing: 8

    function copy() {
        Clipboard.copyText(value)
        copied = true
    }

    // Back to the copy symbol two seconds after the first copy; another copy meanwhile changes nothing.
    Timer {
        interval: 2000
        running: row.copied
        onTriggered: row.copied = false
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Text {
            text: row.title
            font.pixelSize: 13
            color: Theme.primaryText
            Accessible.ignored: true
        }
        Text {
            Layout.fillWidth: true
            text: row.description
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: Theme.secondaryText
            Accessible.ignored: true
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: box.implicitHeight + 16
        radius: 6
        color: Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, Theme.isDark ? 0.06 : 0.04)
        border.width: 1
        border.color: Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, 0.08)

        RowLayout {
            id: box
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 12

            TextEdit {
                objectName: "entryPointValue"
                Layout.fillWidth: true
                Layout.minimumWidth: 8
                text: row.value
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.NoWrap
                clip: true
                font.family: "monospace"
                font.pixelSize: 12
                color: Theme.secondaryText
                selectionColor: Theme.selection
                HoverHandler { id: valueHover }
                ToolTip.visible: valueHover.hovered
                ToolTip.delay: 800
                ToolTip.text: row.value
            }

            AbstractButton {
                id: copyButton
                objectName: "entryPointCopyButton"
                implicitWidth: 20
                implicitHeight: 20
                hoverEnabled: true
                onClicked: row.copy()
                contentItem: SymbolImage {
                    name: row.copied ? "checkmark" : "doc.on.doc"
                    pixelSize: 15
                    color: row.copied ? (Theme.isDark ? "#30d158" : "#248a3d") : Theme.secondaryText
                }
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: row.copyTitle
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                FocusRing { radiusOfControl: 4 }
                Accessible.role: Accessible.Button
                Accessible.name: row.copied ? qsTr("Copied") : row.copyTitle
                Accessible.description: row.description
            }
        }
    }
}
