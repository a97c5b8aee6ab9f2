import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The name and icon of one profile; nothing is stored before Done.
SettingsSheet {
    id: sheet

    property var model

    objectName: "profileDetailsSheet"
    title: qsTr("Edit Profile")
    width: 460
    padding: 24
    visible: model.isEditingDetails
    closePolicy: Popup.CloseOnEscape
    onOpened: nameField.forceActiveFocus()
    onClosed: if (model.isEditingDetails) model.dismissDetails()
    onAboutToShow: {
        nameField.text = model.detailsName
        selectedIcon = model.detailsIcon
    }

    property string selectedIcon

    // Lighter: it lies over the profiles sheet, which already dims the window.
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, Theme.isDark ? 0.35 : 0.15) }

    contentItem: ColumnLayout {
        spacing: 20
        // Return is Done wherever the focus is in the sheet, but on a focused button.
        Keys.onReturnPressed: sheet.done()
        Keys.onEnterPressed: sheet.done()

        RowLayout {
            Text {
                text: qsTr("Name")
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.primaryText
            }
            SettingsTextField {
                id: nameField
                objectName: "profileDetailsNameField"
                Layout.fillWidth: true
                placeholderText: qsTr("Profile name")
            }
        }

        ColumnLayout {
            spacing: 10
            Text {
                text: qsTr("Icon")
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.primaryText
            }
            Flow {
                objectName: "profileIconGrid"
                Layout.fillWidth: true
                spacing: 12
                Repeater {
                    model: sheet.model.iconChoices
                    delegate: Item {
                        id: choice
                        required property var modelData
                        readonly property bool isSelected: sheet.selectedIcon === modelData.icon
                        objectName: "profileIconChoice-" + modelData.icon
                        width: 58
                        height: 58
                        ProfileIconView { anchors.centerIn: parent; icon: choice.modelData.icon; size: 50 }
                        // The ring lies in the 4 pt margin, 1 pt clear of the badge.
                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: "transparent"
                            border.width: 3
                            border.color: choice.isSelected ? Theme.accent : "transparent"
                        }
                        MouseArea { anchors.fill: parent; onClicked: sheet.selectedIcon = choice.modelData.icon }
                        // The keyboard: Tab reaches each badge, Space chooses it.
                        activeFocusOnTab: true
                        Keys.onSpacePressed: sheet.selectedIcon = choice.modelData.icon
                        FocusRing { radiusOfControl: width / 2; anchors.margins: -1 }
                        Accessible.onPressAction: sheet.selectedIcon = choice.modelData.icon
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: qsTr("Profile icon")
                        Accessible.description: modelData.title
                        Accessible.checked: isSelected
                    }
                }
            }
        }

        RowLayout {
            Item { Layout.fillWidth: true }
            SettingsButton {
                objectName: "profileDetailsDoneButton"
                text: qsTr("Done")
                prominent: true
                onClicked: sheet.done()
            }
        }
    }

    function done() { model.commitDetails(nameField.text, selectedIcon) }
}
