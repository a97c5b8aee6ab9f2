import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// Where the window is expected to end up within a miniature screen: the placement the model
// computed for an 88 by 55 tile, its caption below.
ColumnLayout {
    id: diagram

    // {"placement": {x, y, width, height}, "captionSymbol", "captionTitle", "overlaySymbol"}
    required property var frame

    spacing: 8
    Accessible.role: Accessible.Graphic
    Accessible.name: qsTr("Window Placement") + ", " + frame.captionTitle

    Text { Layout.alignment: Qt.AlignHCenter; text: qsTr("Window Placement"); font.pixelSize: 11; color: Theme.secondaryText }
    Rectangle {
        objectName: "frameTile"
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 88
        implicitHeight: 55
        radius: 4
        color: Qt.rgba(Theme.quaternaryFill.r, Theme.quaternaryFill.g, Theme.quaternaryFill.b, Theme.quaternaryFill.a * 0.6 + 0.04)
        border.width: 1
        border.color: Qt.rgba(Theme.secondaryText.r, Theme.secondaryText.g, Theme.secondaryText.b, 0.5)
        Rectangle {
            objectName: "framePlacement"
            x: diagram.frame.placement.x
            y: diagram.frame.placement.y
            width: diagram.frame.placement.width
            height: diagram.frame.placement.height
            radius: 4
            color: Qt.rgba(Theme.accentVivid.r, Theme.accentVivid.g, Theme.accentVivid.b, 0.65)
        }
        SymbolImage {
            anchors.centerIn: parent
            visible: diagram.frame.overlaySymbol !== ""
            name: diagram.frame.overlaySymbol
            pixelSize: 20
            color: "#ffffff"
        }
    }
    Row {
        Layout.alignment: Qt.AlignHCenter
        spacing: 4
        SymbolImage { anchors.verticalCenter: parent.verticalCenter; name: diagram.frame.captionSymbol; pixelSize: 13; color: Theme.primaryText }
        Text { anchors.verticalCenter: parent.verticalCenter; text: diagram.frame.captionTitle; font.pixelSize: 12; color: Theme.primaryText }
    }
}
