import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// One page of the sidebar: its tinted icon tile and its title. A click selects the page.
Item {
    id: row

    property string section
    property string title
    property string symbolKind
    property string symbolName
    property string tint
    property bool isSelected: false
    // The list has the keyboard focus on this row.
    property bool showsFocus: false

    signal clicked()

    implicitHeight: 30
    Layout.fillWidth: true

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: Spacing.small
        anchors.rightMargin: Spacing.small
        radius: CornerRadius.small
        color: row.isSelected ? Theme.selection : area.containsMouse ? Theme.quaternaryFill : "transparent"
    }

    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.leftMargin: Spacing.small - 2
        anchors.rightMargin: Spacing.small - 2
        anchors.topMargin: -1
        anchors.bottomMargin: -1
        radius: CornerRadius.small + 2
        color: "transparent"
        border.width: 2
        border.color: Theme.accentVivid
        visible: row.showsFocus
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Spacing.large + Spacing.tiny
        anchors.rightMargin: Spacing.large
        spacing: Spacing.medium

        SettingsIcon {
            symbolKind: row.symbolKind
            symbolName: row.symbolName
            symbolColor: Theme.tint(row.tint)
            size: 22
        }
        Text {
            Layout.fillWidth: true
            text: row.title
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 13
            color: Theme.primaryText
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: row.clicked()
    }

    Accessible.role: Accessible.ListItem
    Accessible.name: title
    Accessible.selected: isSelected
    Accessible.selectable: true
    Accessible.onPressAction: row.clicked()
}
