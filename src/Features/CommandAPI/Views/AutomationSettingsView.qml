import QtQuick
import QtQuick.Layouts
import Torvane.CommandAPI
import Torvane.Settings
import Torvane.Shared

// The Automation page: compose one command (an action and what it needs), copy it as a URL action
// or a terminal command, and install the command-line tool.
SettingsForm {
    id: page

    required property AutomationSettingsModel model

    Component.onCompleted: model.pageShown()
    Component.onDestruction: model.pageHidden()

    function shows(row) { return page.model.rows.indexOf(row) >= 0 }

    Text {
        Layout.leftMargin: Spacing.extraExtraLarge
        Layout.topMargin: Spacing.extraExtraLarge
        text: qsTr("Automation")
        font.pixelSize: 20
        font.weight: Font.Bold
        color: Theme.primaryText
        Accessible.role: Accessible.Heading
    }

    SettingsFormSection {
        objectName: "actionSection"
        header: qsTr("Create an action")

        AutomationPickerRow {
            objectName: "actionRow"
            title: qsTr("Action")
            options: page.model.actionTitles
            selectedIndex: page.model.actionIndex
            onChosen: (index) => page.model.actionIndex = index
        }

        // Focus app: the app, or why there is none to choose.
        SettingsRow {
            objectName: "appRow"
            visible: page.shows("app")
            RowLayout {
                width: parent.width
                spacing: Spacing.extraLarge
                visible: page.model.apps.length > 0 || page.model.isLoadingApps
                Text {
                    Layout.fillWidth: true
                    text: qsTr("App")
                    font.pixelSize: 13
                    color: Theme.primaryText
                }
                AppPickerPopoverButton {
                    objectName: "automationAppPicker"
                    title: qsTr("Choose an app")
                    apps: page.model.apps
                    selectedAppId: page.model.selectedAppId
                    selectedAppName: page.model.selectedAppName
                    selectedAppIcon: page.model.selectedAppIcon
                    triggerStyle: "menu"
                    isLoading: page.model.isLoadingApps
                    hasRetry: true
                    onSelected: (app) => page.model.selectApp(app.id)
                    onRetryRequested: page.model.retryApps()
                }
            }
            RowLayout {
                visible: page.model.apps.length === 0 && !page.model.isLoadingApps
                spacing: Spacing.small
                SymbolImage { name: "app.dashed"; pixelSize: 16; color: Theme.secondaryText }
                Text {
                    objectName: "noAppsLabel"
                    text: qsTr("No apps found yet")
                    font.pixelSize: 13
                    color: Theme.secondaryText
                }
            }
        }

        AutomationPickerRow {
            objectName: "finderDestinationRow"
            visible: page.shows("finderDestination") && page.model.destinationTitles.length > 0
            title: qsTr("Finder destination")
            options: page.model.destinationTitles
            selectedIndex: page.model.destinationIndex
            onChosen: (index) => page.model.setDestinationIndex(index)
        }
        SettingsRow {
            visible: page.shows("finderDestination") && page.model.destinationTitles.length === 0
            SettingsHelpText {
                objectName: "noDestinationHint"
                width: parent.width
                text: qsTr("Add a Finder destination in Apps Settings first.")
            }
        }

        AutomationPickerRow {
            objectName: "profileRow"
            visible: page.shows("profile") && page.model.profileTitles.length > 0
            title: qsTr("Profile")
            options: page.model.profileTitles
            selectedIndex: page.model.profileIndex
            onChosen: (index) => page.model.setProfileIndex(index)
        }

        AutomationPickerRow {
            objectName: "resizeDirectionRow"
            visible: page.shows("resizeDirection")
            title: qsTr("Direction")
            options: [qsTr("Larger"), qsTr("Smaller")]
            selectedIndex: page.model.resizeDirectionIndex
            onChosen: (index) => page.model.setResizeDirectionIndex(index)
        }

        LayoutSettingsStepperRow {
            objectName: "stepsRow"
            visible: page.shows("steps")
            title: qsTr("Steps")
            valueText: page.model.stepCount
            canDecrement: page.model.stepCount > 1
            canIncrement: page.model.stepCount < 10
            onStepped: (direction) => page.model.setStepCount(page.model.stepCount + direction)
        }

        PlacementRecipeEditor {
            objectName: "placementRecipeEditor"
            visible: page.shows("placementRecipe")
            steps: page.model.recipeSteps
            canAddStep: page.model.canAddStep
            onChosen: (index, choice) => page.model.chooseStep(index, choice)
            onAdded: page.model.addStep()
            onRemoved: (index) => page.model.removeStep(index)
        }

        AutomationPickerRow {
            objectName: "historyDirectionRow"
            visible: page.shows("historyDirection")
            title: qsTr("Direction")
            options: [qsTr("Back"), qsTr("Forward")]
            selectedIndex: page.model.historyDirectionIndex
            onChosen: (index) => page.model.setHistoryDirectionIndex(index)
        }

        AutomationPickerRow {
            objectName: "shortcutTargetRow"
            visible: page.shows("shortcutTarget")
            title: qsTr("Target")
            options: [qsTr("App"), qsTr("Window")]
            selectedIndex: page.model.shortcutTargetIndex
            onChosen: (index) => page.model.setShortcutTargetIndex(index)
        }

        AutomationPickerRow {
            objectName: "shortcutKeyRow"
            visible: page.shows("shortcutKey")
            title: qsTr("Key")
            options: page.model.shortcutKeyNames
            selectedIndex: page.model.shortcutKeyIndex
            onChosen: (index) => page.model.setShortcutKeyIndex(index)
        }
    }

    SettingsFormSection {
        objectName: "entryPointSection"

        SettingsRow {
            visible: page.model.hasEntryPoints
            AutomationEntryPointRow {
                // A new text is a new row: the copied mark starts over.
                objectName: "automationURLRow"
                width: parent.width
                title: qsTr("URL action")
                description: qsTr("Use this URL in a launcher, a macro pad, or another automation tool.")
                value: page.model.urlText
                copyTitle: qsTr("Copy URL")
                onValueChanged: copied = false
            }
        }
        SettingsRow {
            visible: page.model.hasEntryPoints
            AutomationEntryPointRow {
                objectName: "automationCommandRow"
                width: parent.width
                title: qsTr("Terminal command")
                description: qsTr("Run this command after installing the Torvane CLI.")
                value: page.model.commandText
                copyTitle: qsTr("Copy command")
                onValueChanged: copied = false
            }
        }
        SettingsRow {
            visible: !page.model.hasEntryPoints
            SettingsHelpText {
                objectName: "incompleteActionText"
                width: parent.width
                text: qsTr("Choose a target to generate this action.")
            }
        }
    }

    CommandLineSettingsSection {
        objectName: "commandLineSection"
        Layout.bottomMargin: Spacing.extraExtraLarge
        statusTitle: page.model.commandLineTitle
        statusDetail: page.model.commandLineDetail
        statusSymbol: page.model.commandLineSymbol
        tone: page.model.commandLineTone
        buttonTitle: page.model.commandLineButtonTitle
        isButtonEnabled: page.model.isCommandLineButtonEnabled
        message: page.model.commandLineMessage
        onInstallRequested: page.model.installCommandLineTool()
    }
}
