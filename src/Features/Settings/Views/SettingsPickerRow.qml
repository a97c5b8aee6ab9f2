import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// A setting with a menu of options. Every choice is reported through `chosen`, also the option in
// force; the page stores it and hands the stored option back in through `selectedIndex`.
SettingsRow {
    id: row

    property string title
    property string description
    property string guidePage
    property var options: []
    property int selectedIndex: -1
    // Drawn under the label and the menu, at the trailing edge (the menus with a preview).
    property Component preview: null

    signal chosen(int index)

    ColumnLayout {
        width: parent.width
        spacing: Spacing.small

        RowLayout {
            Layout.fillWidth: true
            spacing: Spacing.extraLarge

            SettingsRowLabel {
                title: row.title
                description: row.description
                descriptionColor: Theme.secondaryText
                guidePage: row.guidePage
            }

            SettingsPopUpButton {
                objectName: row.objectName + "Button"
                options: row.options
                selectedIndex: row.selectedIndex
                accessibleName: row.title
                accessibleDescription: row.description
                onChosen: (index) => row.chosen(index)
            }
        }

        Loader {
            Layout.alignment: Qt.AlignRight
            active: row.preview !== null
            visible: active
            sourceComponent: row.preview
        }
    }
}
