import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The sidebar's head: the active profile's badge and name over "Active Profile". A click opens
// profile management; the context menu switches to another profile.
Item {
    id: header

    property string name
    property string icon
    // {"id", "name", "isActive"} per profile, in document order.
    property var profiles: []

    signal manageRequested()
    signal profileChosen(string profileID)

    implicitHeight: 44 + 2 * Spacing.large
    Layout.fillWidth: true

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: Spacing.small
        anchors.rightMargin: Spacing.small
        anchors.topMargin: Spacing.tiny
        anchors.bottomMargin: Spacing.tiny
        radius: CornerRadius.medium
        color: area.containsMouse ? Theme.quaternaryFill : "transparent"
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Spacing.large
        anchors.rightMargin: Spacing.large
        spacing: Spacing.medium

        ProfileIconView { icon: header.icon; size: 44 }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Spacing.micro
            RowLayout {
                Layout.fillWidth: true
                spacing: Spacing.tiny
                Text {
                    objectName: "profileHeaderName"
                    Layout.fillWidth: implicitWidth > width
                    Layout.maximumWidth: implicitWidth
                    text: header.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                }
                SymbolImage {
                    name: "chevron.up.chevron.down"
                    pixelSize: 12
                    color: Theme.secondaryText
                }
                Item { Layout.fillWidth: true }
            }
            Text {
                text: qsTr("Active Profile")
                maximumLineCount: 1
                font.pixelSize: 12
                color: Theme.secondaryText
            }
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton) profileMenu.popup()
            else header.manageRequested()
        }
    }

    FocusRing {
        anchors.leftMargin: Spacing.small - 3
        anchors.rightMargin: Spacing.small - 3
        anchors.topMargin: Spacing.tiny - 3
        anchors.bottomMargin: Spacing.tiny - 3
        radiusOfControl: CornerRadius.medium
    }

    // The keyboard: Space or Return opens profile management, the menu key or Shift+F10 the
    // profile menu, as a right click does.
    activeFocusOnTab: true
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            header.manageRequested()
            event.accepted = true
        } else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            header.openProfileMenu()
            event.accepted = true
        }
    }

    function openProfileMenu() {
        profileMenu.popup(header, Spacing.large, header.height)
        profileMenu.currentIndex = 0
    }

    SettingsMenu {
        id: profileMenu
        objectName: "profileMenu"
        Repeater {
            model: header.profiles
            delegate: SettingsMenuItem {
                required property var modelData
                objectName: "profileMenuItem-" + modelData.id
                text: modelData.name
                showsCheckmark: true
                isCurrentChoice: modelData.isActive
                // The switch rebuilds this list, and with it the item that would have closed
                // the menu, so the menu closes before the profile is chosen.
                onTriggered: {
                    const profileID = modelData.id
                    profileMenu.close()
                    header.profileChosen(profileID)
                }
            }
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Manage Profiles...")
    Accessible.description: name
    Accessible.onPressAction: header.manageRequested()
}
