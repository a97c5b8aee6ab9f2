import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The Advanced page: precise focusing, the replay switch, the settings file (checked each time the
// page is shown) with reveal, validate and reload, and the two resets.
SettingsForm {
    id: page

    required property AdvancedSettingsModel model
    // The diagnostic logs section's model (a DiagnosticLogsSectionModel).
    property var diagnosticLogs: null

    Component.onCompleted: model.pageShown()

    Text {
        Layout.leftMargin: Spacing.extraExtraLarge
        Layout.topMargin: Spacing.extraExtraLarge
        text: qsTr("Advanced")
        font.pixelSize: 20
        font.weight: Font.Bold
        color: Theme.primaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    SettingsFormSection {
        footer: qsTr("Keep this on for the most accurate single-window switching. If focusing behaves strangely on a managed or work computer, turn it off to use the desktop's simpler focusing method.")
        SettingsToggleRow {
            objectName: "preciseFocusRow"
            title: qsTr("Precise window focusing")
            isOn: page.model.usesPreciseWindowFocus
            onToggled: (isOn) => page.model.setUsesPreciseWindowFocus(isOn)
        }
    }
    SettingsFormSection {
        footer: qsTr("Shows Shortcut Replay in Settings and the menu bar for this profile. Replays synthesize keyboard input, so keep this off unless you are recording or testing demo scenarios.")
        SettingsToggleRow {
            objectName: "shortcutReplayRow"
            title: qsTr("Experimental Shortcut Replay")
            isOn: page.model.isShortcutReplayEnabled
            onToggled: (isOn) => page.model.setShortcutReplayEnabled(isOn)
        }
    }
    SettingsFormSection {
        objectName: "settingsFileSection"
        SettingsRow {
            RowLayout {
                width: parent.width
                spacing: Spacing.small
                SymbolImage {
                    name: page.model.validationStatus === "valid" ? "checkmark.circle.fill"
                        : page.model.validationStatus === "missing" ? "info.circle" : "exclamationmark.triangle.fill"
                    pixelSize: 17
                    color: page.model.validationStatus === "valid" ? Theme.success
                        : page.model.validationStatus === "missing" ? Theme.secondaryText : Theme.warning
                }
                Text {
                    objectName: "settingsFileStatus"
                    Layout.fillWidth: true
                    text: page.model.validationMessage
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    color: page.model.validationStatus === "valid" ? Theme.success
                        : page.model.validationStatus === "missing" ? Theme.secondaryText : Theme.warning
                }
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: Spacing.extraExtraLarge
        Layout.rightMargin: Spacing.extraExtraLarge
        Item { Layout.fillWidth: true }
        SettingsButton { objectName: "revealSettingsFile"; text: qsTr("Show in File Manager"); symbol: "folder"; onClicked: page.model.reveal() }
        SettingsButton { objectName: "validateSettingsFile"; text: qsTr("Validate File"); symbol: "checkmark.seal"; onClicked: page.model.validate() }
        SettingsButton { objectName: "reloadSettingsFile"; text: qsTr("Reload"); symbol: "arrow.clockwise"; onClicked: page.model.reload() }
    }
    DiagnosticLogsSection {
        model: page.diagnosticLogs
    }
    SettingsFormSection {
        Layout.bottomMargin: Spacing.extraExtraLarge
        SettingsRow {
            RowLayout {
                SettingsButton { objectName: "restartOnboarding"; text: qsTr("Restart Onboarding"); symbol: "arrow.counterclockwise"; onClicked: page.model.restartOnboarding() }
                SettingsButton { objectName: "resetDefaults"; text: qsTr("Reset Defaults"); onClicked: page.model.resetDefaults() }
            }
        }
    }
}
