import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The shortcut groups of the profile, in display order, each with its shortcut and its marks; a
// row opens the group's editor, the add button creates a group.
SettingsFormSection {
    id: section

    property var groups: []

    signal openGroup(string groupID)
    signal createGroup()

    header: qsTr("Shortcut Groups")
    footer: groups.length === 0 ? qsTr("Cycle through several apps with one shortcut.") : ""

    Repeater {
        model: section.groups
        delegate: SettingsRow {
            id: groupRow
            required property var modelData
            objectName: "shortcutGroupRow_" + modelData.name

            RowLayout {
                width: parent.width
                spacing: Spacing.large
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        text: groupRow.modelData.name
                        font.pixelSize: 13
                        color: Theme.primaryText
                    }
                    Text {
                        visible: text.length > 0
                        text: groupRow.modelData.hasRegistrationFailure ? qsTr("Key unavailable")
                            : groupRow.modelData.isConflicting ? qsTr("Shortcut conflict") : ""
                        font.pixelSize: 11
                        color: Theme.warning
                    }
                }
                Text {
                    text: groupRow.modelData.shortcutText
                    font.pixelSize: 13
                    color: Theme.secondaryText
                }
                SymbolImage { name: "chevron.right"; pixelSize: 14; color: Theme.tertiaryText }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: section.openGroup(groupRow.modelData.id)
            }
            Accessible.role: Accessible.Button
            Accessible.name: modelData.name
        }
    }

    SettingsRow {
        objectName: "createShortcutGroupRow"
        RowLayout {
            spacing: Spacing.small
            SymbolImage { name: "plus"; pixelSize: 16; color: Theme.accentVivid }
            Text {
                text: qsTr("New Shortcut Group")
                font.pixelSize: 13
                color: Theme.accentVivid
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: section.createGroup()
        }
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("New Shortcut Group")
    }
}
