import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// One grouped section of a settings page: an optional header above a rounded group of rows, and
// an optional footer under it. Rows are separated by hairlines.
ColumnLayout {
    id: section

    property string header
    property string footer
    default property alias rows: group.data

    Layout.fillWidth: true
    Layout.leftMargin: Spacing.extraExtraLarge
    Layout.rightMargin: Spacing.extraExtraLarge
    spacing: Spacing.extraSmall
    opacity: enabled ? 1 : 0.5

    Text {
        visible: section.header.length > 0
        Layout.leftMargin: Spacing.medium
        text: section.header
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Theme.primaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: group.implicitHeight
        radius: CornerRadius.medium
        color: Theme.groupBackground
        border.width: 1
        border.color: Theme.separator

        ColumnLayout {
            id: group
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0
        }
    }

    Text {
        visible: section.footer.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: Spacing.medium
        Layout.rightMargin: Spacing.medium
        text: section.footer
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: Theme.secondaryText
    }
}
