import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The steps of a Place window action: one menu per step (the first a plain direction), a remove
// button on every step but the first, and "Add step" up to eight steps.
SettingsRow {
    id: editor

    // {"title", "rowTitle", "choices", "selectedIndex", "canRemove"} per step.
    property var steps: []
    property bool canAddStep: true

    signal chosen(int index, int choice)
    signal added()
    signal removed(int index)

    ColumnLayout {
        width: parent.width
        spacing: 10

        Text {
            text: qsTr("Placement recipe")
            font.pixelSize: 13
            color: Theme.primaryText
        }

        Repeater {
            model: editor.steps
            delegate: RowLayout {
                id: stepRow
                required property int index
                required property var modelData
                Layout.fillWidth: true
                spacing: Spacing.medium
                Text {
                    text: stepRow.modelData.rowTitle
                    font.pixelSize: 13
                    color: Theme.secondaryText
                }
                Item { Layout.fillWidth: true }
                SettingsPopUpButton {
                    objectName: "recipeStep" + stepRow.index
                    options: stepRow.modelData.choices
                    selectedIndex: stepRow.modelData.selectedIndex
                    selectedTitle: stepRow.modelData.title
                    accessibleName: stepRow.modelData.rowTitle
                    onChosen: (choice) => editor.chosen(stepRow.index, choice)
                }
                AbstractButton {
                    objectName: "removeRecipeStep" + stepRow.index
                    visible: stepRow.modelData.canRemove
                    implicitWidth: 20
                    implicitHeight: 20
                    hoverEnabled: true
                    contentItem: SymbolImage { name: "minus.circle"; pixelSize: 17; color: Theme.secondaryText }
                    onClicked: editor.removed(stepRow.index)
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: qsTr("Remove step")
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    FocusRing { radiusOfControl: width / 2 }
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("Remove step")
                }
                // Keeps the menus of the first step and the later ones in one column.
                Item { visible: !stepRow.modelData.canRemove; implicitWidth: 20 }
            }
        }

        SettingsButton {
            objectName: "addRecipeStep"
            enabled: editor.canAddStep
            text: "+  " + qsTr("Add step")
            onClicked: editor.added()
            Accessible.name: qsTr("Add step")
        }
    }
}
