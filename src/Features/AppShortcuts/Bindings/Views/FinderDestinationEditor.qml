import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.platform as Platform
import Torvane.AppShortcuts
import Torvane.Settings
import Torvane.Shared

// The sheet that adds or edits a Finder destination: its name, its folder (chosen through the
// desktop's folder dialog), its shortcut and, when editing, its deletion. Nothing is stored until
// Save; a folder that cannot be kept leaves the sheet open with the reason.
SettingsSheet {
    id: sheet

    property FinderDestinationSectionModel model

    objectName: "finderDestinationEditor"
    title: model ? model.editorTitle : ""
    y: Math.round((parent.height - height) / 2)
    width: 560
    // As tall as its content, up to the editor's height: a fixed height left an empty band above
    // the buttons.
    height: Math.min(implicitHeight, model ? model.editorHeight : 360)
    padding: 0
    visible: model !== null && model.isEditing
    // While the delete confirmation lies over the sheet, Escape is the confirmation's.
    closePolicy: deleteConfirmation.visible ? Popup.NoAutoClose : Popup.CloseOnEscape
    onClosed: if (model && model.isEditing) model.cancel()

    background: Rectangle {
        radius: CornerRadius.large
        color: Theme.windowBackground
        border.width: 1
        border.color: Theme.separator
    }

    Platform.FolderDialog {
        id: folderDialog
        onAccepted: sheet.model.chooseFolder(folder.toString())
    }

    contentItem: ColumnLayout {
        spacing: 0
        // Return that no control takes saves, once there is something to save.
        Keys.onReturnPressed: if (sheet.model && sheet.model.canSave) sheet.model.save()
        Keys.onEnterPressed: if (sheet.model && sheet.model.canSave) sheet.model.save()

        Text {
            objectName: "finderEditorTitle"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Spacing.large
            text: sheet.title
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.primaryText
        }

        SettingsForm {
            Layout.fillWidth: true
            Layout.fillHeight: true

            SettingsFormSection {
                SettingsRow {
                    RowLayout {
                        width: parent.width
                        spacing: Spacing.extraLarge
                        Text { text: qsTr("Name"); font.pixelSize: 13; color: Theme.primaryText }
                        TextField {
                            objectName: "finderEditorName"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignRight
                            text: sheet.model ? sheet.model.editorName : ""
                            placeholderText: sheet.model ? sheet.model.editorNamePlaceholder : ""
                            placeholderTextColor: Theme.placeholderText
                            color: Theme.primaryText
                            font.pixelSize: 13
                            background: null
                            onTextEdited: sheet.model.setEditorName(text)
                            Accessible.name: qsTr("Name")
                        }
                    }
                }
                SettingsRow {
                    RowLayout {
                        width: parent.width
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            Text { text: qsTr("Folder"); font.pixelSize: 13; color: Theme.primaryText }
                            Text {
                                objectName: "finderEditorFolderPath"
                                Layout.fillWidth: true
                                text: sheet.model ? sheet.model.editorFolderPath : ""
                                elide: Text.ElideMiddle
                                maximumLineCount: 2
                                font.pixelSize: 11
                                color: Theme.secondaryText
                            }
                        }
                        SettingsButton {
                            objectName: "finderEditorChooseFolder"
                            text: sheet.model ? sheet.model.editorFolderButtonTitle : ""
                            onClicked: folderDialog.open()
                        }
                    }
                }
            }

            SettingsFormSection {
                SettingsRow {
                    RowLayout {
                        width: parent.width
                        spacing: 16
                        ShortcutRecorderRowLabel {
                            Layout.fillWidth: true
                            title: qsTr("Shortcut")
                            description: qsTr("Uses your profile's shared Hyper modifier layer.")
                            isConflicting: sheet.model ? sheet.model.editorIsConflicting : false
                        }
                        ShortcutRecorderButton {
                            objectName: "finderEditorRecorder"
                            keyCode: sheet.model ? sheet.model.editorKeyCode : -1
                            keyName: sheet.model ? sheet.model.editorKeyName : ""
                            standaloneModifierPrefix: ""
                            layeredBaseModifiers: sheet.model ? sheet.model.appShortcutModifiers : null
                            shortcutLayer: sheet.model ? sheet.model.editorShortcutLayer : "base"
                            placeholder: qsTr("Record shortcut")
                            accessibilityName: sheet.model ? sheet.model.editorRecorderAccessibilityName : ""
                            accessibilityPlaceholderValue: qsTr("No shortcut assigned")
                            isConflicting: sheet.model ? sheet.model.editorIsConflicting : false
                            canReset: true
                            onRecorded: (keyCode, key, layer) => sheet.model.recordEditorShortcut(keyCode, key, layer)
                            onResetRequested: sheet.model.clearEditorShortcut()
                        }
                    }
                }
            }

            SettingsFormSection {
                visible: sheet.model !== null && sheet.model.isEditMode
                SettingsRow {
                    SettingsButton {
                        objectName: "finderEditorDelete"
                        text: qsTr("Delete Destination Shortcut")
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
            }

            SettingsFormSection {
                visible: sheet.model !== null && sheet.model.editorErrorMessage.length > 0
                SettingsRow {
                    RowLayout {
                        spacing: Spacing.small
                        SymbolImage { name: "exclamationmark.triangle.fill"; pixelSize: 16; color: Theme.warning }
                        Text {
                            objectName: "finderEditorError"
                            text: sheet.model ? sheet.model.editorErrorMessage : ""
                            font.pixelSize: 13
                            color: Theme.warning
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Spacing.large
            Item { Layout.fillWidth: true }
            SettingsButton {
                objectName: "finderEditorCancel"
                text: qsTr("Cancel")
                onClicked: sheet.model.cancel()
            }
            SettingsButton {
                objectName: "finderEditorSave"
                text: qsTr("Save")
                prominent: true
                enabled: sheet.model !== null && sheet.model.canSave
                onClicked: sheet.model.save()
            }
        }
    }

    SettingsSheet {
        id: deleteConfirmation
        objectName: "finderDeleteConfirmation"
        title: sheet.model ? sheet.model.deleteConfirmationTitle : ""
        width: 340
        padding: Spacing.extraExtraLarge
        closePolicy: Popup.CloseOnEscape
        contentItem: ColumnLayout {
            spacing: Spacing.extraLarge
            Text {
                Layout.fillWidth: true
                text: deleteConfirmation.title
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.primaryText
            }
            SettingsButton {
                objectName: "finderConfirmDelete"
                Layout.fillWidth: true
                text: qsTr("Delete Destination Shortcut")
                prominent: true
                destructive: true
                onClicked: {
                    deleteConfirmation.close()
                    sheet.model.deleteDestination()
                }
            }
            SettingsButton {
                Layout.fillWidth: true
                text: qsTr("Cancel")
                onClicked: deleteConfirmation.close()
            }
        }
    }
}
