import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// Profiles: the list (activate, rename in place, details), adding and deleting, and on a portable
// machine the automatic switching by display set-up. Every change is stored at once.
SettingsSheet {
    id: sheet

    // A `ProfileManagementModel`.
    property var model
    property bool shown: false
    signal dismissed()

    objectName: "profileManagementSheet"
    title: qsTr("Profiles")
    width: 520
    padding: 24
    visible: shown
    // While the details sheet lies over this one, Escape and clicks are the details sheet's.
    closePolicy: model.isEditingDetails ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: model.reset()
    onClosed: dismissed()

    contentItem: ColumnLayout {
        spacing: 16
        // Return that no control takes is Done (a name typed in place takes it to commit).
        Keys.onReturnPressed: sheet.close()
        Keys.onEnterPressed: sheet.close()

        Text {
            text: sheet.title
            font.pixelSize: 17
            font.weight: Font.Bold
            color: Theme.primaryText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        // The list card.
        Rectangle {
            id: listCard
            Layout.fillWidth: true
            implicitHeight: card.implicitHeight
            radius: 10
            color: "transparent"
            clip: true

            ColumnLayout {
                id: card
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 1
                spacing: 0

                Repeater {
                    model: KeyedListModel { keyField: "id"; rows: sheet.model.profiles }
                    delegate: ProfileManagementRow {
                        required property var modelData
                        objectName: "profileRow-" + modelData.id
                        profile: modelData
                        onSelect: sheet.model.activate(modelData.id)
                        onStartRenaming: sheet.model.startRenaming(modelData.id)
                        onRename: (proposedName) => sheet.model.commitRename(modelData.id, proposedName)
                        onCancelRename: sheet.model.cancelRename()
                        onEdit: sheet.model.edit(modelData.id)
                    }
                }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: toolbar.implicitHeight + 16
                    color: Qt.rgba(Theme.quaternaryFill.r, Theme.quaternaryFill.g, Theme.quaternaryFill.b, Theme.quaternaryFill.a * 0.35 * 4)
                    RowLayout {
                        id: toolbar
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 12
                        anchors.topMargin: 8
                        anchors.bottomMargin: 8
                        spacing: 8
                        ToolButton {
                            id: addButton
                            objectName: "addProfileButton"
                            implicitWidth: 22
                            implicitHeight: 22
                            padding: 0
                            contentItem: SymbolImage { name: "plus"; pixelSize: 18; color: Theme.primaryText }
                            onClicked: {
                                addMenu.popup(addButton, 0, addButton.height)
                                addMenu.currentIndex = 0
                            }
                            Keys.onReturnPressed: clicked()
                            Keys.onEnterPressed: clicked()
                            FocusRing {}
                            Accessible.role: Accessible.ButtonMenu
                            Accessible.name: qsTr("Add Profile")
                            SettingsMenu {
                                id: addMenu
                                objectName: "addProfileMenu"
                                SettingsMenuItem {
                                    objectName: "duplicateProfileItem"
                                    text: qsTr("Duplicate Selected Profile")
                                    symbol: "doc.on.doc"
                                    onTriggered: sheet.model.duplicateSelected()
                                }
                                SettingsMenuItem {
                                    objectName: "newProfileItem"
                                    text: qsTr("New Empty Profile")
                                    symbol: "plus"
                                    onTriggered: sheet.model.createEmpty()
                                }
                            }
                        }
                        Rectangle { implicitWidth: 1; implicitHeight: 18; color: Theme.separator }
                        ToolButton {
                            objectName: "deleteProfileButton"
                            implicitWidth: 22
                            implicitHeight: 22
                            padding: 0
                            enabled: sheet.model.canDelete
                            opacity: enabled ? 1 : 0.35
                            contentItem: SymbolImage { name: "minus"; pixelSize: 18; color: Theme.primaryText }
                            onClicked: sheet.model.deleteSelected()
                            Keys.onReturnPressed: clicked()
                            Keys.onEnterPressed: clicked()
                            FocusRing {}
                            Accessible.name: qsTr("Delete Profile")
                        }
                        Item { Layout.fillWidth: true }
                    }
                }
            }

            // `clip` cuts square corners only: a ring in the sheet's colour covers what the rows
            // and the toolbar draw outside the rounded corners, and the hairline goes on top.
            Rectangle {
                readonly property int ring: 4
                anchors.fill: parent
                anchors.margins: -ring
                radius: listCard.radius + ring
                color: "transparent"
                border.width: ring
                border.color: Theme.groupBackground
            }
            Rectangle {
                anchors.fill: parent
                radius: listCard.radius
                color: "transparent"
                border.width: 1
                border.color: Theme.separator
            }
        }

        ColumnLayout {
            objectName: "automaticProfileSwitchingSection"
            visible: sheet.model.isPortableMac
            Layout.fillWidth: true
            spacing: 12
            Text {
                text: qsTr("Automatic Profile Switching")
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.primaryText
            }
            SettingsToggleRow {
                objectName: "automaticProfileSwitchingToggle"
                Layout.fillWidth: true
                title: qsTr("Switch Profiles automatically")
                description: qsTr("Use one Profile with an external display and another when using only this computer's built-in display.")
                guidePage: "profiles"
                isOn: sheet.model.isAutomationEnabled
                onToggled: (isOn) => sheet.model.setAutomationEnabled(isOn)
            }
            Repeater {
                model: KeyedListModel { keyField: "setup"; rows: sheet.model.pickerRows }
                delegate: AutomaticProfilePickerRow {
                    required property var modelData
                    content: modelData
                    onChosen: (profileID) => sheet.model.chooseProfile(modelData.setup, profileID)
                }
            }
        }

        RowLayout {
            Item { Layout.fillWidth: true }
            SettingsButton {
                objectName: "profileManagementDoneButton"
                text: qsTr("Done")
                prominent: true
                onClicked: sheet.close()
            }
        }
    }

    ProfileDetailsSheet { model: sheet.model }
}
