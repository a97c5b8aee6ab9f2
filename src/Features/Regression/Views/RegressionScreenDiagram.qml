import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// A row of miniature displays with the expected one highlighted, its caption below.
ColumnLayout {
    id: diagram

    // {"tiles": [{label, highlighted}], "captionSymbol", "captionTitle"}
    required property var screen

    spacing: 8
    Accessible.role: Accessible.Graphic
    Accessible.name: qsTr("Display") + ", " + screen.captionTitle

    Text { Layout.alignment: Qt.AlignHCenter; text: qsTr("Display"); font.pixelSize: 11; color: Theme.secondaryText }
    Row {
        Layout.alignment: Qt.AlignHCenter
        spacing: 8
        Repeater {
            model: diagram.screen.tiles
            Rectangle {
                required property var modelData
                objectName: modelData.highlighted ? "highlightedDisplayTile" : "displayTile"
                width: 88
                height: 55
                radius: 4
                color: modelData.highlighted ? Qt.rgba(Theme.accentVivid.r, Theme.accentVivid.g, Theme.accentVivid.b, 0.65)
                                             : Qt.rgba(Theme.secondaryText.r, Theme.secondaryText.g, Theme.secondaryText.b, 0.12)
                Text {
                    anchors.centerIn: parent
                    text: parent.modelData.label
                    font.pixelSize: 11
                    color: parent.modelData.highlighted ? "#ffffff" : Theme.secondaryText
                }
            }
        }
    }
    Row {
        Layout.alignment: Qt.AlignHCenter
        spacing: 4
        SymbolImage { anchors.verticalCenter: parent.verticalCenter; name: diagram.screen.captionSymbol; pixelSize: 13; color: Theme.primaryText }
        Text { anchors.verticalCenter: parent.verticalCenter; text: diagram.screen.captionTitle; font.pixelSize: 12; color: Theme.primaryText }
    }
}
