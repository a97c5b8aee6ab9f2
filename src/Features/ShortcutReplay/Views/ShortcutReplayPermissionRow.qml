import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// One permission replay needs: "Accessibility: Enabled" in green with a checkmark, or "Not Enabled"
// in orange with a warning, what it stands for on this desktop, and, while it is missing, the
// buttons that ask for it and open the desktop's settings. A granted permission has nothing to ask
// for, so it shows no buttons that would do nothing.
SettingsRow {
    id: row

    property string label
    property string detail
    property bool isGranted

    signal requestPrompt()
    signal openSettings()

    readonly property color tone: isGranted ? (Theme.isDark ? "#30d158" : "#248a3d") : Theme.warning

    ColumnLayout {
        width: parent.width
        spacing: 8
        RowLayout {
            spacing: Spacing.small
            SymbolImage {
                name: row.isGranted ? "checkmark.circle.fill" : "exclamationmark.triangle.fill"
                pixelSize: 16
                color: row.tone
            }
            Text {
                objectName: row.objectName + "Label"
                text: row.label
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: row.tone
            }
            Accessible.role: Accessible.StaticText
            Accessible.name: row.label
        }
        Text {
            Layout.fillWidth: true
            text: row.detail
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: Theme.secondaryText
        }
        RowLayout {
            visible: !row.isGranted
            spacing: Spacing.small
            SettingsButton {
                objectName: row.objectName + "Request"
                text: qsTr("Request")
                symbol: "hand.raised"
                onClicked: row.requestPrompt()
            }
            SettingsButton {
                objectName: row.objectName + "OpenSettings"
                text: qsTr("Open Desktop Settings")
                symbol: "gearshape"
                onClicked: row.openSettings()
            }
        }
    }
}
