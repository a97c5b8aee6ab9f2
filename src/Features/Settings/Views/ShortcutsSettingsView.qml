import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The Shortcuts page: the window history section, then cycling through the focused app's windows
// and the current workspace's windows. The workspace row cannot be changed while Workspaces are off.
SettingsForm {
    id: page

    required property ShortcutsSettingsModel model

    component ShortcutRow: SettingsRow {
        id: row
        required property var modelData
        objectName: "globalShortcutRow" + modelData.row
        RowLayout {
            width: parent.width
            spacing: 10
            Rectangle {
                Layout.preferredWidth: 30
                Layout.preferredHeight: 30
                radius: row.modelData.clipsIcon ? 6 : 0
                color: row.modelData.clipsIcon ? Theme.quaternaryFill : "transparent"
                Accessible.ignored: true
                SymbolImage {
                    anchors.centerIn: parent
                    name: row.modelData.symbol
                    pixelSize: 20
                    color: Theme.secondaryText
                }
            }
            ShortcutRecorderRowLabel {
                Layout.fillWidth: true
                title: row.modelData.title
                description: row.modelData.description
                isConflicting: row.modelData.isConflicting
                hasRegistrationFailure: row.modelData.hasRegistrationFailure
            }
            ShortcutRecorderButton {
                objectName: "globalShortcutRecorder" + row.modelData.row
                enabled: row.modelData.isEnabled
                opacity: enabled ? 1 : 0.5
                keyCode: row.modelData.keyCode
                keyName: row.modelData.keyName
                standaloneModifierPrefix: ""
                layeredBaseModifiers: page.model.appShortcutModifiers
                shortcutLayer: row.modelData.shortcutLayer
                placeholder: qsTr("Add shortcut")
                accessibilityName: row.modelData.accessibilityName
                accessibilityDescription: row.modelData.accessibilityDescription
                accessibilityPlaceholderValue: qsTr("No shortcut assigned")
                isConflicting: row.modelData.isConflicting
                hasRegistrationFailure: row.modelData.hasRegistrationFailure
                canReset: true
                onRecorded: (keyCode, key, layer) => page.model.record(row.modelData.row, keyCode, key, layer)
                onResetRequested: page.model.remove(row.modelData.row)
            }
        }
    }

    Text {
        Layout.leftMargin: Spacing.extraExtraLarge
        Layout.topMargin: Spacing.extraExtraLarge
        text: qsTr("Shortcuts")
        font.pixelSize: 20
        font.weight: Font.Bold
        color: Theme.primaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    // The window history section.
    SettingsFormSection {
        objectName: "windowHistorySettingsSection"
        Repeater {
            model: KeyedListModel { keyField: "row"; rows: page.model.historyRows }
            delegate: ShortcutRow {}
        }
    }

    SettingsFormSection {
        objectName: "cycleShortcutsSection"
        Layout.bottomMargin: Spacing.extraExtraLarge
        Repeater {
            model: KeyedListModel { keyField: "row"; rows: page.model.cycleRows }
            delegate: ShortcutRow {}
        }
    }
}
