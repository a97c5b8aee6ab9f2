import QtQuick
import QtQuick.Controls
import Torvane.Shared

// One tile of the app picker's grid: the app's icon and name, and a checkmark on the chosen app;
// hover and selection tint it. A click runs the picker's action for it.
AbstractButton {
    id: choice

    // {"id", "name", "bundleIdentifier", "icon"}.
    property var app: ({})
    property bool isSelected: false
    // Tells the picker's arrow keys a choice from the other controls.
    readonly property bool isAppPickerChoice: true

    implicitHeight: 48
    hoverEnabled: true
    text: app.name || ""

    ToolTip.visible: hovered
    ToolTip.delay: 800
    ToolTip.text: app.name || ""

    background: Rectangle {
        radius: 10
        color: choice.isSelected ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.12)
             : Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, choice.hovered ? 0.09 : 0.05)
        border.width: 1
        border.color: choice.isSelected ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.72)
                    : Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, choice.hovered ? 0.16 : 0.09)
    }

    contentItem: Row {
        leftPadding: 12
        rightPadding: 12
        spacing: 10

        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            Accessible.ignored: true
            Image {
                id: appIcon
                anchors.fill: parent
                source: choice.app.icon || ""
                sourceSize: Qt.size(56, 56)
                fillMode: Image.PreserveAspectFit
                visible: status === Image.Ready
            }
            SymbolImage {
                anchors.centerIn: parent
                visible: !appIcon.visible
                name: "app"
                pixelSize: 20
                semibold: true
                color: Theme.secondaryText
            }
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: choice.width - 28 - 24 - 10 - (check.visible ? check.width + 10 : 0)
            text: choice.app.name || ""
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Theme.primaryText
        }

        SymbolImage {
            id: check
            anchors.verticalCenter: parent.verticalCenter
            visible: choice.isSelected
            name: "checkmark"
            pixelSize: 14
            semibold: true
            color: Theme.accentVivid
        }
    }

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    FocusRing { radiusOfControl: 8 }
    Accessible.role: Accessible.Button
    Accessible.name: app.name || ""
    Accessible.selected: isSelected
}
