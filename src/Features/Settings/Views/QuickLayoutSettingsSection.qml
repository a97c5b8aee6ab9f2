import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// Every section of the Layout page, from the master switch down to the Tidy Up rules. With the
// layout features off only "Enable Layouts" can be used; the rest still shows its values.
ColumnLayout {
    id: sections

    required property LayoutSettingsModel model

    spacing: Spacing.extraExtraLarge

    SettingsFormSection {
        SettingsToggleRow {
            objectName: "enableLayoutsRow"
            title: qsTr("Enable Layouts")
            description: qsTr("Controls Quick Layout, Workspaces, and Tidy Up. App shortcuts and app-window cycling still work when this is off.")
            guidePage: "quickLayout"
            isOn: sections.model.isLayoutEnabled
            onToggled: (isOn) => sections.model.setLayoutEnabled(isOn)
        }
    }

    SettingsFormSection {
        enabled: sections.model.isLayoutEnabled
        SettingsToggleRow {
            objectName: "vimNavigationRow"
            title: qsTr("Enable Vim navigation keys")
            description: qsTr("Use H, J, K, and L for layout navigation. They won't be app shortcuts while this is on.")
            guidePage: "quickLayout"
            isOn: sections.model.usesVimNavigationKeys
            onToggled: (isOn) => sections.model.setUsesVimNavigationKeys(isOn)
        }
    }

    SettingsFormSection {
        objectName: "quickLayoutSection"
        header: qsTr("Quick Layout")
        enabled: sections.model.isLayoutEnabled

        LayoutActionKeySettingsRow {
            objectName: "layoutActionKeyRow"
            customKeyCode: sections.model.actionKey.keyCode
            customKeyLabel: sections.model.actionKey.label
            defaultKeyName: sections.model.actionKey.defaultKeyName
            isConflicting: sections.model.actionKey.isConflicting
            onRecorded: (keyCode, key) => sections.model.actionKey.setCustomKey(keyCode, key)
            onResetRequested: sections.model.actionKey.reset()
        }
        SettingsPickerRow {
            objectName: "appearanceRow"
            title: qsTr("Quick Layout appearance")
            description: qsTr("Choose full overlay or compact preview.")
            guidePage: "quickLayout"
            options: sections.model.appearanceOptions
            selectedIndex: sections.model.appearance
            onChosen: (index) => sections.model.setAppearance(index)
        }
        SettingsPickerRow {
            objectName: "gridDensityRow"
            title: qsTr("Resize grid")
            description: qsTr("A finer grid makes each Hyper + or \u2212 resize step smaller.")
            guidePage: "quickLayout"
            options: sections.model.windowResize.gridDensityOptions
            selectedIndex: sections.model.windowResize.gridDensity
            onChosen: (index) => sections.model.windowResize.setGridDensity(index)
            preview: WindowResizeGridPreview {
                objectName: "gridPreview"
                cellsPerSide: sections.model.windowResize.gridPreviewCellsPerSide
                window: sections.model.windowResize.gridPreviewWindow
                badgeText: sections.model.windowResize.gridPreviewBadgeText
            }
        }
        SettingsPickerRow {
            objectName: "edgeBehaviorRow"
            title: qsTr("Window edge behavior")
            description: qsTr("Choose how edge contact changes Hyper + or \u2212 resizing.")
            guidePage: "quickLayout"
            options: sections.model.windowResize.edgeBehaviorOptions
            selectedIndex: sections.model.windowResize.edgeBehavior
            onChosen: (index) => sections.model.windowResize.setEdgeBehavior(index)
            preview: WindowResizeEdgeBehaviorPreview {
                objectName: "edgePreview"
                screen: sections.model.windowResize.edgePreviewScreen
                before: sections.model.windowResize.edgePreviewBefore
                after: sections.model.windowResize.edgePreviewAfter
            }
        }
        SettingsPickerRow {
            objectName: "gapRow"
            title: qsTr("Layout gaps")
            description: qsTr("Set the space around placed windows.")
            guidePage: "quickLayout"
            options: sections.model.gapOptions
            selectedIndex: sections.model.gap
            onChosen: (index) => sections.model.setGap(index)
        }
        LayoutSettingsStepperRow {
            objectName: "holdDurationRow"
            title: qsTr("Show Quick Layout after")
            description: qsTr("How long to hold Hyper before Quick Layout appears. App shortcuts and layout controls restart the wait.")
            guidePage: "quickLayout"
            valueText: sections.model.holdDurationText
            canDecrement: sections.model.holdDuration > 0.15 + 1e-9
            canIncrement: sections.model.holdDuration < 1.5 - 1e-9
            onStepped: (direction) => sections.model.stepHoldDuration(direction)
        }
    }

    SettingsFormSection {
        enabled: sections.model.isLayoutEnabled
        SettingsToggleRow {
            objectName: "animatePlacementRow"
            title: qsTr("Animate window placement")
            description: qsTr("Smoothly move and resize windows when Quick Layout places them or a workspace is shown.")
            guidePage: "quickLayout"
            isOn: sections.model.animation.animatesPlacement
            onToggled: (isOn) => sections.model.animation.setAnimatesPlacement(isOn)
        }
        LayoutSettingsStepperRow {
            objectName: "animationDurationRow"
            title: qsTr("Animation duration")
            description: qsTr("How long Quick Layout and workspace window animations take.")
            guidePage: "quickLayout"
            enabled: sections.model.animation.isDurationEnabled
            opacity: enabled ? 1 : 0.5
            valueText: sections.model.animation.durationText
            canDecrement: sections.model.animation.duration > 0.1 + 1e-9
            canIncrement: sections.model.animation.duration < 0.5 - 1e-9
            onStepped: (direction) => sections.model.animation.stepDuration(direction)
        }
    }

    SettingsFormSection {
        header: qsTr("Workspaces")
        enabled: sections.model.isLayoutEnabled
        SettingsToggleRow {
            objectName: "enableWorkspacesRow"
            title: qsTr("Enable Workspaces")
            description: qsTr("Build one live workspace per display and Space. Hiding the editor keeps its windows active for this app session.")
            guidePage: "workspaces"
            isOn: sections.model.workspaces.isEnabled
            onToggled: (isOn) => sections.model.workspaces.setEnabled(isOn)
        }
        SettingsPickerRow {
            objectName: "focusBehaviorRow"
            title: qsTr("While filling a Workspace")
            description: qsTr("Choose how Torvane continues after each assignment.")
            guidePage: "workspaces"
            enabled: sections.model.workspaces.isFocusBehaviorEnabled
            opacity: enabled ? 1 : 0.5
            options: sections.model.workspaces.focusBehaviorOptions
            selectedIndex: sections.model.workspaces.focusBehavior
            onChosen: (index) => sections.model.workspaces.setFocusBehavior(index)
        }
    }

    TidyUpRulesSection {
        objectName: "tidyUpSection"
        enabled: sections.model.isLayoutEnabled
        rules: sections.model.tidyUp.rules
        onRuleToggled: (rule, isOn) => sections.model.tidyUp.setRule(rule, isOn)
    }
}
