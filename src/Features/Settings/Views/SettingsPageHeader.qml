import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The large header at the top of some pages: a translucent tile with the page's symbol, the title
// and up to three lines of subtitle, centred.
ColumnLayout {
    id: header

    property string title
    property string subtitle
    property string systemImage
    property string symbolKind: "system"

    Layout.fillWidth: true
    Layout.leftMargin: Spacing.extraExtraExtraLarge
    Layout.rightMargin: Spacing.extraExtraExtraLarge
    Layout.topMargin: Spacing.section
    Layout.bottomMargin: Spacing.section
    spacing: Spacing.large

    Item {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 76
        implicitHeight: 80

        Rectangle {
            // The tile's shadow: black at 0.18, 4 points down.
            x: 0; y: 4; width: 76; height: 76
            radius: CornerRadius.extraExtraLarge
            color: Qt.rgba(0, 0, 0, 0.1)
        }
        Rectangle {
            width: 76; height: 76
            radius: CornerRadius.extraExtraLarge
            color: Theme.groupBackground
            border.width: 1
            border.color: Theme.separator
            SymbolImage {
                anchors.centerIn: parent
                kind: header.symbolKind
                name: header.systemImage
                pixelSize: 46
                color: Theme.primaryText
            }
        }
    }

    Text {
        Layout.alignment: Qt.AlignHCenter
        text: header.title
        font.pixelSize: 26
        font.bold: true
        color: Theme.primaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Text {
        Layout.fillWidth: true
        text: header.subtitle
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Theme.secondaryText
    }
}
