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

    Menu {
        id: profileMenu
        objectName: "profileMenu"
        Repeater {
            model: header.profiles
            delegate: MenuItem {
                id: item
                required property var modelData
                text: modelData.name
                onTriggered: header.profileChosen(modelData.id)
                contentItem: Row {
                    spacing: 6
                    leftPadding: 4
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 16
                        name: "checkmark"
                        pixelSize: 15
                        opacity: item.modelData.isActive ? 1 : 0
                        color: item.highlighted ? Theme.palette.highlightedText : Theme.primaryText
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: item.modelData.name
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: item.highlighted ? Theme.palette.highlightedText : Theme.primaryText
                    }
                }
            }
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Manage Profiles...")
    Accessible.description: name
    Accessible.onPressAction: header.manageRequested()
}
