import QtQuick
import QtQuick.Layouts
import Torvane.AppShortcuts
import Torvane.Settings
import Torvane.Shared

// The Finder's folder destinations in stored order, each with its shortcut, and the button that
// adds a folder; the editor sheet adds or edits one.
SettingsFormSection {
    id: section

    property FinderDestinationSectionModel model

    header: qsTr("Destination shortcuts")
    footer: qsTr("Open or focus specific folders in the file manager with the same Hyper shortcut layer.")

    Repeater {
        model: KeyedListModel { keyField: "id"; rows: section.model ? section.model.destinations : [] }
        delegate: FinderDestinationRow {
            required property int index
            required property var modelData
            destination: modelData
            appShortcutModifiers: section.model.appShortcutModifiers
            onRecorded: (keyCode, key, layer) => section.model.recordKey(index, keyCode, key, layer)
            onResetRequested: section.model.clearKey(index)
            onEditRequested: section.model.beginEdit(index)
        }
    }
    SettingsRow {
        id: addRow
        objectName: "addFinderFolderRow"
        RowLayout {
            spacing: Spacing.small
            SymbolImage { name: "folder.badge.plus"; pixelSize: 16; color: Theme.accentVivid }
            Text {
                text: qsTr("Add Folder…")
                font.pixelSize: 13
                color: Theme.accentVivid
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: if (section.model) section.model.beginAdd()
        }
        activeFocusOnTab: true
        Keys.onPressed: (event) => {
            if ((event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && section.model) {
                section.model.beginAdd()
                event.accepted = true
            }
        }
        FocusRing { parent: addRow; radiusOfControl: 0; anchors.margins: 1 }
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Add Folder…")
        Accessible.onPressAction: if (section.model) section.model.beginAdd()
    }

    FinderDestinationEditor {
        model: section.model
    }
}
