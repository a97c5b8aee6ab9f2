import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.AppShortcuts
import Torvane.Settings
import Torvane.Shared

// The shortcut group editor: name and shortcut, what the shortcut cycles through and does when no
// app runs, the apps in switching order, and deletion. Every change is stored at once.
SettingsForm {
    id: editor

    required property ShortcutGroupEditorModel model

    SettingsFormSection {
        objectName: "groupNameSection"
        Layout.topMargin: Spacing.medium
        SettingsRow {
            RowLayout {
                width: parent.width
                spacing: Spacing.extraLarge
                Text {
                    text: qsTr("Group name")
                    font.pixelSize: 13
                    color: Theme.primaryText
                }
                TextField {
                    id: nameField
                    objectName: "groupNameField"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    text: editor.model.name
                    font.pixelSize: 13
                    color: Theme.primaryText
                    background: null
                    onTextEdited: editor.model.setName(text)
                    Accessible.name: qsTr("Group name")
                }
            }
        }
        SettingsRow {
            RowLayout {
                width: parent.width
                spacing: 16
                ShortcutRecorderRowLabel {
                    Layout.fillWidth: true
                    title: qsTr("Shortcut")
                    isConflicting: editor.model.isConflicting
                    hasRegistrationFailure: editor.model.hasRegistrationFailure
                }
                ShortcutRecorderButton {
                    objectName: "groupRecorder"
                    keyCode: editor.model.keyCode
                    keyName: editor.model.keyName
                    standaloneModifierPrefix: ""
                    layeredBaseModifiers: editor.model.appShortcutModifiers
                    shortcutLayer: editor.model.shortcutLayer
                    placeholder: qsTr("Record shortcut")
                    accessibilityName: editor.model.recorderAccessibilityName
                    accessibilityPlaceholderValue: qsTr("No shortcut assigned")
                    isConflicting: editor.model.isConflicting
                    hasRegistrationFailure: editor.model.hasRegistrationFailure
                    canReset: true
                    onRecorded: (keyCode, key, layer) => editor.model.recordShortcut(keyCode, key, layer)
                    onResetRequested: editor.model.clearShortcut()
                }
            }
        }
    }

    SettingsFormSection {
        objectName: "groupCycleSection"
        footer: editor.model.cycleFooter
        SettingsPickerRow {
            objectName: "groupCycleModeRow"
            title: qsTr("Cycle through")
            options: editor.model.cycleModeOptions
            selectedIndex: editor.model.cycleMode
            onChosen: (index) => editor.model.setCycleMode(index)
        }
        SettingsRow {
            objectName: "groupEmptyActionRow"
            visible: editor.model.showsEmptyActionRow
            RowLayout {
                width: parent.width
                Text {
                    Layout.fillWidth: true
                    text: qsTr("When no apps are open")
                    font.pixelSize: 13
                    color: Theme.primaryText
                }
                SettingsPopUpButton {
                    objectName: "groupEmptyActionMenu"
                    options: editor.model.emptyActionOptions.map(option => option.title)
                    selectedIndex: editor.model.emptyActionOptions.findIndex(option => option.isChecked)
                    selectedTitle: editor.model.emptyActionTitle
                    accessibleName: qsTr("When no apps are open")
                    accessibleDescription: qsTr("Closed apps are skipped while switching.")
                    onChosen: (index) => editor.model.chooseEmptyAction(index)
                }
            }
        }
    }

    SettingsFormSection {
        objectName: "groupMembersSection"
        header: qsTr("Apps in switching order")
        Repeater {
            model: KeyedListModel { keyField: "id"; rows: editor.model.members }
            delegate: ShortcutGroupMemberRow {
                required property int index
                required property var modelData
                member: modelData
                onMoveUp: editor.model.moveMember(index, -1)
                onMoveDown: editor.model.moveMember(index, 1)
                onRemove: editor.model.removeMember(index)
            }
        }
        SettingsRow {
            AppPickerPopoverButton {
                objectName: "groupAppPicker"
                title: qsTr("Add App…")
                apps: editor.model.availableApps
                triggerStyle: "settingsRow"
                onSelected: (app) => editor.model.addApp(app.id)
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: Spacing.extraExtraLarge
        Layout.rightMargin: Spacing.extraExtraLarge
        Layout.bottomMargin: Spacing.extraExtraLarge
        Item { Layout.fillWidth: true }
        SettingsButton {
            objectName: "deleteGroupButton"
            text: qsTr("Delete Shortcut Group")
            contentItem: Text {
                text: parent.text
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 13
                color: Theme.destructive
            }
            onClicked: deleteConfirmation.open()
        }
    }

    SettingsSheet {
        id: deleteConfirmation
        objectName: "deleteGroupConfirmation"
        title: editor.model.deleteConfirmationTitle
        width: 340
        padding: Spacing.extraExtraLarge
        closePolicy: Popup.CloseOnEscape
        contentItem: ColumnLayout {
            spacing: Spacing.extraLarge
            Text {
                objectName: "deleteGroupConfirmationTitle"
                Layout.fillWidth: true
                text: deleteConfirmation.title
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.primaryText
            }
            SettingsButton {
                objectName: "confirmDeleteGroup"
                Layout.fillWidth: true
                text: qsTr("Delete Shortcut Group")
                prominent: true
                destructive: true
                onClicked: {
                    deleteConfirmation.close()
                    editor.model.deleteGroup()
                }
            }
            SettingsButton {
                objectName: "cancelDeleteGroup"
                Layout.fillWidth: true
                text: qsTr("Cancel")
                onClicked: deleteConfirmation.close()
            }
        }
    }
}
