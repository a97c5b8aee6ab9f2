import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// One profile of the management sheet's list: the active mark, the badge and the name (a text
// field while renamed in place), and the info button that opens the details.
Rectangle {
    id: row

    // {"id", "name", "icon", "isActive", "isSelected", "isRenaming"}.
    required property var profile

    signal select()
    signal startRenaming()
    signal rename(string proposedName)
    signal cancelRename()
    signal edit()

    readonly property color foreground: profile.isSelected ? "white" : Theme.primaryText

    implicitHeight: 44
    Layout.fillWidth: true
    color: profile.isSelected ? Theme.accent : "transparent"

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            MouseArea {
                anchors.fill: parent
                enabled: !row.profile.isRenaming
                onClicked: row.select()
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 8
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                spacing: 10

                SymbolImage {
                    Layout.preferredWidth: 18
                    name: row.profile.isActive ? "checkmark" : "circle"
                    pixelSize: 16
                    color: row.profile.isActive ? "white" : "transparent"
                    Accessible.ignored: true
                }
                ProfileIconView { icon: row.profile.icon; size: 28 }
                Text {
                    objectName: "profileRowName"
                    visible: !row.profile.isRenaming
                    Layout.fillWidth: true
                    text: row.profile.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 13
                    color: row.foreground
                    TapHandler {
                        onDoubleTapped: row.startRenaming()
                        onSingleTapped: row.select()
                    }
                }
                SettingsTextField {
                    id: nameField
                    objectName: "profileRowNameField"
                    visible: row.profile.isRenaming
                    Layout.fillWidth: true
                    placeholderText: qsTr("Profile name")
                    // The list is built anew when renaming starts, so the field is often made
                    // already visible and never sees `visible` change: take the keys either way.
                    function beginEditing() { text = row.profile.name; forceActiveFocus(); selectAll() }
                    onVisibleChanged: if (visible) beginEditing()
                    Component.onCompleted: if (visible) beginEditing()
                    // Return commits the name here and goes no further: the sheet's Return is Done.
                    // Either way the focus stays on the row, which the field leaves.
                    function finish(commits) {
                        row.forceActiveFocus(Qt.OtherFocusReason)
                        if (commits) row.rename(text)
                        else row.cancelRename()
                    }
                    Keys.onReturnPressed: finish(true)
                    Keys.onEnterPressed: finish(true)
                    Keys.onEscapePressed: finish(false)
                }
            }
        }

        ToolButton {
            objectName: "profileRowInfoButton"
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            implicitWidth: 18
            implicitHeight: 18
            padding: 0
            background: null
            contentItem: SymbolImage {
                name: "info.circle"
                pixelSize: 18
                color: row.profile.isSelected ? "white" : Theme.secondaryText
            }
            onClicked: row.edit()
            Keys.onReturnPressed: row.edit()
            Keys.onEnterPressed: row.edit()
            FocusRing { radiusOfControl: width / 2 }
            Accessible.name: qsTr("Edit Profile")
            Accessible.description: row.profile.name
        }
    }

    // The keyboard: Tab reaches the row, Space makes its profile the active one, F2 renames it.
    activeFocusOnTab: !profile.isRenaming
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space) {
            row.select()
            event.accepted = true
        } else if (event.key === Qt.Key_F2) {
            row.startRenaming()
            event.accepted = true
        }
    }
    FocusRing { radiusOfControl: 0; anchors.margins: 1 }

    Accessible.role: Accessible.ListItem
    Accessible.name: profile.name
    Accessible.selected: profile.isSelected
    Accessible.onPressAction: row.select()
}
