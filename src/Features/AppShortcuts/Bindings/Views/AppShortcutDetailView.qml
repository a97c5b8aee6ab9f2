import QtQuick
import QtQuick.Layouts
import Torvane.AppShortcuts
import Torvane.Settings
import Torvane.Shared

// Everything that can be set for one app: its shortcut (and any further shortcuts it has), whether
// minimized windows join its window cycle, the ways to focus it from outside and, for the Finder,
// its folder destinations.
SettingsForm {
    id: pane

    required property AppShortcutDetailModel model

    SettingsFormSection {
        objectName: "appDetailShortcutSection"
        SettingsRow {
            RowLayout {
                width: parent.width
                spacing: Spacing.extraLarge
                ShortcutRecorderRowLabel {
                    title: qsTr("Shortcut")
                    description: qsTr("Record or replace this app's shortcut.")
                    isConflicting: pane.model.isConflicting
                    hasRegistrationFailure: pane.model.hasRegistrationFailure
                }
                AppShortcutRecorderControl {
                    objectName: "appDetailRecorder"
                    keyCode: pane.model.keyCode
                    keyName: pane.model.keyName
                    layeredBaseModifiers: pane.model.appShortcutModifiers
                    shortcutLayer: pane.model.shortcutLayer
                    placeholder: pane.model.placeholder
                    accessibilityName: pane.model.accessibilityName
                    accessibilityPlaceholderValue: pane.model.placeholderTitle
                    helpText: pane.model.helpText
                    isConflicting: pane.model.isConflicting
                    hasRegistrationFailure: pane.model.hasRegistrationFailure
                    canRecord: pane.model.canRecord
                    onRecorded: (keyCode, key, layer) => pane.model.record(keyCode, key, layer)
                    onResetRequested: pane.model.remove()
                }
            }
        }

        // Further shortcuts of the app: registered too, so shown here to be changed or removed.
        Repeater {
            model: KeyedListModel { keyField: "id"; rows: pane.model.furtherShortcuts }
            delegate: SettingsRow {
                id: further
                required property int index
                required property var modelData
                RowLayout {
                    width: parent.width
                    spacing: Spacing.extraLarge
                    ShortcutRecorderRowLabel {
                        title: qsTr("Duplicate shortcut")
                        description: qsTr("This app has more than one shortcut. Each one opens it.")
                        isConflicting: further.modelData.isConflicting
                        hasRegistrationFailure: further.modelData.hasRegistrationFailure
                    }
                    AppShortcutRecorderControl {
                        objectName: "appDetailFurtherRecorder" + further.index
                        keyCode: further.modelData.keyCode
                        keyName: further.modelData.keyName
                        layeredBaseModifiers: pane.model.appShortcutModifiers
                        shortcutLayer: further.modelData.shortcutLayer
                        placeholder: pane.model.placeholder
                        accessibilityName: pane.model.accessibilityName
                        helpText: pane.model.helpText
                        isConflicting: further.modelData.isConflicting
                        hasRegistrationFailure: further.modelData.hasRegistrationFailure
                        canRecord: pane.model.canRecord
                        onRecorded: (keyCode, key, layer) => pane.model.recordFurther(further.index, keyCode, key, layer)
                        onResetRequested: pane.model.removeFurther(further.index)
                    }
                }
            }
        }
    }

    SettingsFormSection {
        objectName: "minimizedWindowsSection"
        footer: pane.model.minimizedWindowFooter
        SettingsPickerRow {
            objectName: "minimizedWindowsRow"
            enabled: pane.model.isMinimizedWindowPolicyEnabled
            opacity: enabled ? 1 : 0.5
            title: qsTr("Minimized windows")
            description: qsTr("Choose whether minimized windows join this app's window cycle.")
            guidePage: "appAndWindowShortcuts"
            options: pane.model.minimizedWindowPolicyOptions
            selectedIndex: pane.model.minimizedWindowPolicy
            onChosen: (index) => pane.model.setMinimizedWindowPolicy(index)
        }
    }

    AppShortcutAutomationSection {
        objectName: "automationSection"
        visible: pane.model.hasAutomation
        focusURL: pane.model.focusURL
        focusCommand: pane.model.focusCommand
    }

    FinderDestinationSection {
        objectName: "finderDestinationSection"
        visible: pane.model.showsFinderDestinations
        model: pane.model.finderDestinations
        Layout.bottomMargin: Spacing.extraExtraLarge
    }

    Item { Layout.preferredHeight: Spacing.extraLarge }
}
