import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// One replay file: its title with a checkmark (valid) or a warning (invalid), its file name, and
// its step count or what to fix; "Open File" always, "Play" only for a valid file, disabled while a
// replay plays.
SettingsRow {
    id: row

    property string title
    property string fileName
    property string summary
    property bool isValid
    property bool isPlaying

    signal play()
    signal openFile()

    RowLayout {
        width: parent.width
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            RowLayout {
                spacing: Spacing.small
                SymbolImage {
                    name: row.isValid ? "checkmark.circle.fill" : "exclamationmark.triangle.fill"
                    pixelSize: 15
                    color: row.isValid ? Theme.primaryText : Theme.warning
                }
                Text {
                    objectName: row.objectName + "Title"
                    text: row.title
                    font.pixelSize: 13
                    color: row.isValid ? Theme.primaryText : Theme.warning
                }
            }
            TextEdit {
                objectName: row.objectName + "FileName"
                Layout.fillWidth: true
                text: row.fileName
                readOnly: true
                selectByMouse: true
                activeFocusOnPress: false
                font.pixelSize: 11
                color: Theme.secondaryText
                selectionColor: Theme.selection
            }
            TextEdit {
                objectName: row.objectName + "Summary"
                Layout.fillWidth: true
                text: row.summary
                readOnly: true
                selectByMouse: true
                activeFocusOnPress: false
                wrapMode: TextEdit.Wrap
                font.pixelSize: 11
                color: row.isValid ? Theme.secondaryText : Theme.warning
                selectionColor: Theme.selection
            }
        }
        SettingsButton {
            objectName: row.objectName + "Open"
            text: qsTr("Open File")
            symbol: "doc.text"
            Accessible.name: qsTr("Open File") + " " + row.fileName
            onClicked: row.openFile()
        }
        SettingsButton {
            objectName: row.objectName + "Play"
            visible: row.isValid
            enabled: !row.isPlaying
            text: qsTr("Play")
            symbol: "play.fill"
            Accessible.name: qsTr("Play") + " " + row.title
            onClicked: row.play()
        }
    }
}
