import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared
import Torvane.ShortcutReplay

// The Shortcut Replay page: what the replay controller is doing, the key overlay's options, the
// replay folder, the two permissions replay needs, and the replay files to play or open. Showing
// the page, or the window again with the page selected, reloads the files.
SettingsForm {
    id: page

    required property ShortcutReplaySettingsModel model

    Component.onCompleted: model.pageShown()
    // The window shown again with this page still selected keeps the page: read the folder again.
    Connections {
        target: SettingsEnvironment.window
        ignoreUnknownSignals: true
        function onWindowAppeared() { page.model.pageShown() }
    }

    Text {
        Layout.leftMargin: Spacing.extraExtraLarge
        Layout.topMargin: Spacing.extraExtraLarge
        text: qsTr("Shortcut Replay")
        font.pixelSize: 20
        font.weight: Font.Bold
        color: Theme.primaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    SettingsFormSection {
        objectName: "replayStatusSection"
        header: qsTr("Replay Status")
        SettingsRow {
            ColumnLayout {
                width: parent.width
                spacing: Spacing.small
                RowLayout {
                    spacing: Spacing.small
                    SymbolImage { name: "play.rectangle"; pixelSize: 16; color: Theme.secondaryText }
                    Text {
                        objectName: "replayStatusMessage"
                        Layout.fillWidth: true
                        text: page.model.statusMessage
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        color: Theme.secondaryText
                    }
                    Accessible.role: Accessible.StaticText
                    Accessible.name: page.model.statusMessage
                }
                Text {
                    objectName: "replayStepMessage"
                    visible: page.model.currentStepMessage.length > 0
                    Layout.fillWidth: true
                    text: page.model.currentStepMessage
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: Theme.secondaryText
                }
                SettingsButton {
                    objectName: "stopReplayButton"
                    visible: page.model.isPlaying
                    text: qsTr("Stop Replay")
                    symbol: "stop.fill"
                    onClicked: page.model.stop()
                }
            }
        }
    }

    SettingsFormSection {
        objectName: "recordingSection"
        header: qsTr("Recording")
        footer: qsTr("Choose whether key presses appear during replays, whenever Torvane is running, or not at all.")
        ShortcutReplayMenuRow {
            objectName: "keyOverlayRow"
            title: qsTr("Key overlay")
            options: page.model.overlayModeTitles
            selectedIndex: page.model.overlayModeIndex
            onChosen: (index) => page.model.setOverlayModeIndex(index)
        }
        SettingsRow {
            RowLayout {
                width: parent.width
                spacing: Spacing.extraLarge
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Overlay anchor")
                    font.pixelSize: 13
                    color: Theme.primaryText
                    Accessible.ignored: true
                }
                ShortcutReplaySegmentedPicker {
                    objectName: "overlayAnchorPicker"
                    Layout.preferredWidth: 240
                    title: qsTr("Overlay anchor")
                    titles: page.model.overlayAnchorTitles
                    selection: page.model.overlayAnchorIndex
                    onChosen: (index) => page.model.setOverlayAnchorIndex(index)
                }
            }
        }
        ShortcutReplayMenuRow {
            objectName: "hyperKeyLabelRow"
            title: qsTr("Hyper key label")
            options: page.model.hyperKeyLabelTitles
            selectedIndex: page.model.hyperKeyLabelIndex
            onChosen: (index) => page.model.setHyperKeyLabelIndex(index)
        }
    }

    SettingsFormSection {
        objectName: "replayFilesSection"
        header: qsTr("Replay Files")
        footer: qsTr("Place .tvreplay scenario files here, then reload or validate them before playing. Existing .json files still work.")
        SettingsRow {
            ColumnLayout {
                width: parent.width
                spacing: Spacing.medium
                TextEdit {
                    objectName: "replayFolderPath"
                    Layout.fillWidth: true
                    text: page.model.folderPath
                    readOnly: true
                    selectByMouse: true
                    activeFocusOnPress: false
                    wrapMode: TextEdit.WrapAnywhere
                    font.family: "monospace"
                    font.pixelSize: 12
                    color: Theme.secondaryText
                    selectionColor: Theme.selection
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: Spacing.small
                    SettingsButton {
                        objectName: "openFolderButton"
                        text: qsTr("Open Folder")
                        symbol: "folder"
                        onClicked: page.model.openFolder()
                    }
                    SettingsButton {
                        objectName: "createExampleButton"
                        text: qsTr("Create Example")
                        symbol: "plus"
                        onClicked: page.model.createExample()
                    }
                    SettingsButton {
                        objectName: "reloadButton"
                        text: qsTr("Reload")
                        symbol: "arrow.clockwise"
                        onClicked: page.model.reload()
                    }
                    SettingsButton {
                        objectName: "validateFilesButton"
                        text: qsTr("Validate Files")
                        symbol: "checkmark.seal"
                        onClicked: page.model.validateFiles()
                    }
                }
            }
        }
    }

    SettingsFormSection {
        objectName: "permissionsSection"
        header: qsTr("Permissions")
        footer: qsTr("Replays send keys through the X server's XTEST extension, and the always-on key overlay follows keys through XInput 2. An X11 session gives both to every program on its display, so there is usually nothing to allow.")
        Repeater {
            model: page.model.permissions
            delegate: ShortcutReplayPermissionRow {
                required property int index
                required property var modelData
                objectName: "permissionRow" + index
                label: modelData.label
                detail: modelData.detail
                isGranted: modelData.isGranted
                onRequestPrompt: page.model.requestPermission(index)
                onOpenSettings: page.model.openPermissionSettings(index)
            }
        }
    }

    SettingsFormSection {
        objectName: "playbackSection"
        header: qsTr("Playback")
        footer: qsTr("Play waits one second before pressing keys. You can also start valid replays from the tray icon's menu.")
        SettingsRow {
            visible: page.model.files.length === 0
            SettingsHelpText {
                objectName: "noReplayFilesText"
                width: parent.width
                text: qsTr("No replay files found. Open the folder, add a .tvreplay scenario, then reload.")
            }
        }
        Repeater {
            model: page.model.files
            delegate: ShortcutReplayFileRow {
                required property int index
                required property var modelData
                objectName: "replayFileRow" + index
                title: modelData.title
                fileName: modelData.fileName
                summary: modelData.summary
                isValid: modelData.isValid
                isPlaying: page.model.isPlaying
                onPlay: page.model.play(index)
                onOpenFile: page.model.openFile(index)
            }
        }
    }

    Item { Layout.preferredHeight: Spacing.extraExtraLarge }
}
