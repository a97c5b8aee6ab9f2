import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The command-line tool: whether its link in ~/.local/bin is there, and the button that installs
// or repairs it.
SettingsFormSection {
    id: section

    property string statusTitle
    property string statusDetail
    property string statusSymbol
    // "success", "secondary" or "warning".
    property string tone
    property string buttonTitle
    property bool isButtonEnabled
    property string message

    signal installRequested()

    header: qsTr("Command Line Tool")

    readonly property color toneColor: tone === "success" ? (Theme.isDark ? "#30d158" : "#248a3d")
                                     : tone === "warning" ? Theme.warning : Theme.secondaryText

    SettingsRow {
        ColumnLayout {
            width: parent.width
            spacing: Spacing.small
            RowLayout {
                spacing: Spacing.small
                SymbolImage { name: section.statusSymbol; pixelSize: 16; color: section.toneColor }
                Text {
                    objectName: "commandLineStatusTitle"
                    text: section.statusTitle
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: section.toneColor
                }
            }
            TextEdit {
                Layout.fillWidth: true
                text: section.statusDetail
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font.pixelSize: 12
                color: Theme.secondaryText
                selectionColor: Theme.selection
            }
            Text {
                Layout.fillWidth: true
                visible: section.message.length > 0
                text: section.message
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: Theme.secondaryText
            }
            SettingsButton {
                objectName: "commandLineInstallButton"
                Layout.topMargin: Spacing.extraSmall
                enabled: section.isButtonEnabled
                text: section.buttonTitle
                onClicked: section.installRequested()
            }
        }
    }
}
