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
        Accessible.name: text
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
                visible: page.model.appPicker.apps.length > 0 || page.model.appPicker.isLoading
                Text {
                    Layout.fillWidth: true
                    text: qsTr("App")
                    font.pixelSize: 13
                    color: Theme.primaryText
                }
                AppPickerPopoverButton {
                    objectName: "automationAppPicker"
                    title: qsTr("Choose an app")
                    apps: page.model.appPicker.apps
                    selectedAppId: page.model.appPicker.selectedAppId
                    selectedAppName: page.model.appPicker.selectedAppName
                    selectedAppIcon: page.model.appPicker.selectedAppIcon
                    triggerStyle: "menu"
                    isLoading: page.model.appPicker.isLoading
                    hasRetry: true
                    onSelected: (app) => page.model.appPicker.select(app.id)
                    onRetryRequested: page.model.appPicker.retry()
                }
            }
            RowLayout {
                visible: page.model.appPicker.apps.length === 0 && !page.model.appPicker.isLoading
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
            steps: page.model.recipe.steps
            canAddStep: page.model.recipe.canAddStep
            onChosen: (index, choice) => page.model.recipe.chooseStep(index, choice)
            onAdded: page.model.recipe.addStep()
            onRemoved: (index) => page.model.recipe.removeStep(index)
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
            visible: page.model.entryPoints.isComplete
            AutomationEntryPointRow {
                // A new text is a new row: the copied mark starts over.
                objectName: "automationURLRow"
                width: parent.width
                title: qsTr("URL action")
                description: qsTr("Use this URL in a launcher, a macro pad, or another automation tool.")
                value: page.model.entryPoints.urlText
                copyTitle: qsTr("Copy URL")
                onValueChanged: copied = false
            }
        }
        SettingsRow {
            visible: page.model.entryPoints.isComplete
            AutomationEntryPointRow {
                objectName: "automationCommandRow"
                width: parent.width
                title: qsTr("Terminal command")
                description: qsTr("Run this command after installing the Torvane CLI.")
                value: page.model.entryPoints.commandText
                copyTitle: qsTr("Copy command")
                onValueChanged: copied = false
            }
        }
        SettingsRow {
            visible: !page.model.entryPoints.isComplete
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
        statusTitle: page.model.commandLine.title
        statusDetail: page.model.commandLine.detail
        statusSymbol: page.model.commandLine.symbol
        tone: page.model.commandLine.tone
        buttonTitle: page.model.commandLine.buttonTitle
        isButtonEnabled: page.model.commandLine.isButtonEnabled
        message: page.model.commandLine.message
        onInstallRequested: page.model.commandLine.install()
    }
}
