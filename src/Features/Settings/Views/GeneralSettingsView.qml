import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The General page: the Hyper key and history taps, start-up and presence, how app shortcuts
// choose windows, and the two focus aids.
SettingsForm {
    id: page

    required property GeneralSettingsModel model

    Component.onCompleted: model.pageShown()

    SettingsPageHeader {
        title: qsTr("General")
        subtitle: qsTr("Manage startup, switcher behavior, and window selection.")
        systemImage: "gearshape"
    }

    SettingsFormSection {
        objectName: "hyperKeySection"
        HyperKeySetupControls {
            Layout.fillWidth: true
            model: page.model.hyperKey
        }
        SettingsPickerRow {
            objectName: "historyModeRow"
            title: qsTr("Navigate history with Hyper taps")
            description: page.model.historyDescription
            options: page.model.historyOptions
            selectedIndex: page.model.historyMode
            onChosen: (index) => page.model.selectHistoryMode(index)
        }
        SettingsRow {
            objectName: "hyperPermissionFooter"
            visible: page.model.hyperPermissionFooter.length > 0
            ColumnLayout {
                width: parent.width
                spacing: 8
                Text {
                    Layout.fillWidth: true
                    text: page.model.hyperPermissionFooter
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: Theme.secondaryText
                }
                AccessibilityPermissionActions {
                    Layout.fillWidth: true
                    onRequestAction: page.model.requestAccessibility()
                    onOpenAction: page.model.openAccessibilitySettings()
                }
            }
        }
    }

    SettingsFormSection {
        objectName: "presenceSection"
        footer: [page.model.presence.launchAtLoginApprovalText, page.model.presence.launchAtLoginError].filter(text => text.length > 0).join("\n")
        SettingsToggleRow {
            objectName: "launchAtLoginRow"
            title: qsTr("Open Torvane at login")
            isOn: page.model.presence.launchesAtLogin
            onToggled: (isOn) => page.model.presence.setLaunchesAtLogin(isOn)
        }
        SettingsToggleRow {
            objectName: "dockIconRow"
            title: qsTr("Show Torvane in the taskbar")
            isOn: page.model.presence.showsDockIcon
            onToggled: (isOn) => page.model.presence.setShowsDockIcon(isOn)
        }
        SettingsToggleRow {
            objectName: "telemetryRow"
            title: qsTr("Send anonymous telemetry")
            description: qsTr("Share anonymous daily usage totals, setting choices, and rare milestones. No person profile or names of the apps and windows you switch to are sent.")
            guidePage: "localDataAndTelemetry"
            isOn: page.model.presence.isTelemetryEnabled
            onToggled: (isOn) => page.model.presence.setTelemetryEnabled(isOn)
        }
    }

    SettingsFormSection {
        objectName: "switchingSection"
        SettingsPickerRow {
            title: qsTr("App switching")
            description: qsTr("Pick the pointer display or last used window when switching to an app.")
            guidePage: "choosingWindows"
            options: page.model.appSwitchingOptions
            selectedIndex: page.model.appSwitching
            onChosen: (index) => page.model.selectAppSwitching(index)
        }
        SettingsPickerRow {
            title: qsTr("Window switching")
            description: qsTr("Choose whether repeat app shortcut presses cycle windows, and in what order.")
            guidePage: "choosingWindows"
            options: page.model.windowSwitchingOptions
            selectedIndex: page.model.windowSwitching
            onChosen: (index) => page.model.selectWindowSwitching(index)
        }
        SettingsPickerRow {
            title: qsTr("Temporary shortcuts")
            description: qsTr("Save temporary shortcuts for the focused app or current window.")
            guidePage: "temporaryShortcuts"
            options: page.model.temporaryShortcutOptions
            selectedIndex: page.model.temporaryShortcuts
            onChosen: (index) => page.model.selectTemporaryShortcuts(index)
        }
    }

    SettingsFormSection {
        objectName: "focusAidsSection"
        Layout.bottomMargin: Spacing.extraExtraLarge
        SettingsToggleRow {
            title: qsTr("Flash focused window")
            description: qsTr("Flash the window Torvane just focused.")
            guidePage: "generalSettings"
            isOn: page.model.showsFocusedWindowFlash
            onToggled: (isOn) => page.model.setShowsFocusedWindowFlash(isOn)
        }
        SettingsToggleRow {
            title: qsTr("Move reopened windows to pointer display")
            description: qsTr("Move reopened windows to the pointer display before focusing them.")
            guidePage: "choosingWindows"
            isOn: page.model.movesReopenedWindowsToPointerDisplay
            onToggled: (isOn) => page.model.setMovesReopenedWindowsToPointerDisplay(isOn)
        }
    }
}
