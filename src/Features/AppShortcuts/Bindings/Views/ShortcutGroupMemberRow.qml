import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// One app of the group being edited: its icon and name, and move up, move down and remove. The
// row knows nothing of the group; the editor rebuilds it after every change.
SettingsRow {
    id: row

    required property var member

    signal moveUp()
    signal moveDown()
    signal remove()

    objectName: "shortcutGroupMemberRow_" + member.name

    component IconButton: AbstractButton {
        id: iconButton
        property string symbol
        property color tint: Theme.secondaryText
        implicitWidth: 24
        implicitHeight: 24
        hoverEnabled: true
        opacity: enabled ? 1 : 0.35
        background: Rectangle {
            radius: 5
            color: Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b,
                           iconButton.down ? 0.14 : iconButton.hovered ? 0.07 : 0)
        }
        contentItem: SymbolImage { name: iconButton.symbol; pixelSize: 17; color: iconButton.tint }
        Accessible.role: Accessible.Button
        Accessible.name: text
    }

    RowLayout {
        width: parent.width
        spacing: 10
        Image {
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            source: row.member.icon
            sourceSize: Qt.size(56, 56)
            fillMode: Image.PreserveAspectFit
            Accessible.ignored: true
        }
        Text {
            Layout.fillWidth: true
            text: row.member.name
            elide: Text.ElideRight
            font.pixelSize: 13
            color: Theme.primaryText
        }
        IconButton {
            objectName: "memberMoveUp"
            text: qsTr("Move Up")
            symbol: "arrow.up"
            enabled: row.member.canMoveUp
            onClicked: row.moveUp()
        }
        IconButton {
            objectName: "memberMoveDown"
            text: qsTr("Move Down")
            symbol: "arrow.down"
            enabled: row.member.canMoveDown
            onClicked: row.moveDown()
        }
        IconButton {
            objectName: "memberRemove"
            text: row.member.removeTitle
            symbol: "minus.circle"
            tint: Theme.destructive
            onClicked: row.remove()
        }
    }

    Accessible.role: Accessible.Grouping
    Accessible.name: member.accessibilityLabel
}
