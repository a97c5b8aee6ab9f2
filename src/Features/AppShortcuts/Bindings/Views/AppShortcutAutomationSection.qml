import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// Two ways to bring the app forward from outside: its URL action and its terminal command.
SettingsFormSection {
    id: section

    property string focusURL
    property string focusCommand

    header: qsTr("Automation")

    SettingsRow {
        AutomationEntryPointRow {
            objectName: "urlActionRow"
            width: parent.width
            title: qsTr("URL action")
            description: qsTr("Use this URL in a launcher, a macro pad, or another automation tool.")
            value: section.focusURL
            copyTitle: qsTr("Copy URL")
        }
    }
    SettingsRow {
        AutomationEntryPointRow {
            objectName: "terminalCommandRow"
            width: parent.width
            title: qsTr("Terminal command")
            description: qsTr("Run this command after installing the Torvane CLI.")
            value: section.focusCommand
            copyTitle: qsTr("Copy command")
        }
    }
}
