import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The shortcut groups of the profile, in display order: each row shows the group's first icons,
// name, members and status, records its shortcut in place, opens the group's editor and deletes
// it from its context menu. The button after the rows creates a group and opens it.
SettingsFormSection {
    id: section

    property var groups: []
    property var appShortcutModifiers: null

    signal openGroup(string groupID)
    signal createGroup()
    signal recordShortcut(string groupID, int keyCode, string key, int layer)
    signal clearShortcut(string groupID)
    signal deleteGroup(string groupID)

    header: qsTr("Shortcut Groups")

    readonly property Item createGroupRow: createRow
    // The row of a group, or null.
    function rowFor(groupID) {
        for (let i = 0; i < groupRows.count; ++i) {
            const row = groupRows.itemAt(i)
            if (row && row.modelData.id === groupID) return row
        }
        return null
    }

    Repeater {
        id: groupRows
        model: KeyedListModel { keyField: "id"; rows: section.groups }
        delegate: SettingsRow {
            id: groupRow
            required property var modelData
            objectName: "shortcutGroupRow_" + modelData.name

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onClicked: (mouse) => {
                    if (mouse.button === Qt.RightButton) contextMenu.popup()
                    else section.openGroup(groupRow.modelData.id)
                }
            }
            SettingsMenu {
                id: contextMenu
                objectName: "shortcutGroupContextMenu"
                SettingsMenuItem {
                    objectName: "deleteShortcutGroupItem"
                    text: qsTr("Delete Shortcut Group")
                    symbol: "trash"
                    destructive: true
                    onTriggered: section.deleteGroup(groupRow.modelData.id)
                }
            }

            // The keyboard: Return or Space opens the group, the menu key or Shift+F10 its menu.
            activeFocusOnTab: true
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    section.openGroup(groupRow.modelData.id)
                    event.accepted = true
                } else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                    contextMenu.popup(groupRow, Spacing.large, groupRow.height)
                    contextMenu.currentIndex = 0
                    event.accepted = true
                }
            }
            // Beside the row's content, around the whole row.
            FocusRing { parent: groupRow; radiusOfControl: 0; anchors.margins: 1 }
            Accessible.role: Accessible.Button
            Accessible.name: modelData.name
            Accessible.description: modelData.membersLine
            Accessible.onPressAction: section.openGroup(groupRow.modelData.id)

            RowLayout {
                width: parent.width
                spacing: 12
                ShortcutGroupIconStack { icons: groupRow.modelData.icons }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Text {
                        Layout.fillWidth: true
                        text: groupRow.modelData.name
                        elide: Text.ElideRight
                        font.pixelSize: 13
                        color: Theme.primaryText
                    }
                    Text {
                        objectName: "shortcutGroupMembersLine"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: groupRow.modelData.membersLine
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 11
                        color: Theme.secondaryText
                    }
                    Text {
                        objectName: "shortcutGroupStatus"
                        visible: text.length > 0
                        text: groupRow.modelData.status
                        font.pixelSize: 11
                        color: groupRow.modelData.statusIsWarning ? Theme.warning : Theme.secondaryText
                    }
                }
                ShortcutRecorderButton {
                    objectName: "shortcutGroupRecorder"
                    keyCode: groupRow.modelData.keyCode
                    keyName: groupRow.modelData.keyName
                    standaloneModifierPrefix: ""
                    layeredBaseModifiers: section.appShortcutModifiers
                    shortcutLayer: groupRow.modelData.shortcutLayer
                    placeholder: qsTr("Record shortcut")
                    accessibilityName: groupRow.modelData.recorderAccessibilityName
                    accessibilityPlaceholderValue: qsTr("No shortcut assigned")
                    isConflicting: groupRow.modelData.isConflicting
                    hasRegistrationFailure: groupRow.modelData.hasRegistrationFailure
                    canReset: true
                    onRecorded: (keyCode, key, layer) => section.recordShortcut(groupRow.modelData.id, keyCode, key, layer)
                    onResetRequested: section.clearShortcut(groupRow.modelData.id)
                }
            }
        }
    }

    SettingsRow {
        id: createRow
        objectName: "createShortcutGroupRow"
        RowLayout {
            width: parent.width
            spacing: Spacing.small
            SymbolImage { name: "plus"; pixelSize: 16; color: Theme.accentVivid }
            Text {
                objectName: "createShortcutGroupText"
                Layout.fillWidth: true
                text: section.groups.length === 0 ? qsTr("Create Shortcut Group…") : qsTr("Add Shortcut Group…")
                font.pixelSize: 13
                color: Theme.accentVivid
            }
        }
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onClicked: section.createGroup()
            ToolTip.visible: containsMouse
            ToolTip.delay: 600
            ToolTip.text: qsTr("Create a Shortcut Group")
        }
        activeFocusOnTab: true
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                section.createGroup()
                event.accepted = true
            }
        }
        FocusRing { parent: createRow; radiusOfControl: 0; anchors.margins: 1 }
        Accessible.role: Accessible.Button
        Accessible.name: section.groups.length === 0 ? qsTr("Create Shortcut Group…") : qsTr("Add Shortcut Group…")
        Accessible.onPressAction: section.createGroup()
    }
}
