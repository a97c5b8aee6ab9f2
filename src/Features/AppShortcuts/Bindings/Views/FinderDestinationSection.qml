import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The Finder's folder destinations with their shortcuts; they are edited once the destination
// editor exists.
SettingsFormSection {
    id: section

    property var destinations: []

    header: qsTr("Destination shortcuts")
    footer: qsTr("Open or focus specific Finder folders with the same Hyper shortcut layer.")

    Repeater {
        model: section.destinations
        delegate: SettingsRow {
            required property var modelData
            RowLayout {
                width: parent.width
                SymbolImage { name: "folder"; pixelSize: 16; color: Theme.secondaryText }
                Text {
                    Layout.fillWidth: true
                    text: modelData.name
                    font.pixelSize: 13
                    color: Theme.primaryText
                }
                Text {
                    text: modelData.shortcutText
                    font.pixelSize: 13
                    color: Theme.secondaryText
                }
            }
        }
    }
    SettingsRow {
        visible: section.destinations.length === 0
        SettingsHelpText {
            width: parent.width
            text: qsTr("No Finder destinations yet.")
        }
    }
}
