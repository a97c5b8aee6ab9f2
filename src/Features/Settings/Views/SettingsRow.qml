import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// One row of a settings section: its content padded inside the group, with a hairline above it
// unless it is the group's first visible row.
Item {
    id: row

    default property alias content: box.data
    readonly property bool isFirstRow: {
        const siblings = parent ? parent.children : []
        for (let i = 0; i < siblings.length; ++i) {
            if (siblings[i].visible && siblings[i].implicitHeight > 0) return siblings[i] === row
        }
        return true
    }

    Layout.fillWidth: true
    implicitHeight: Math.max(40, box.childrenRect.height + 2 * Spacing.medium)

    Rectangle {
        visible: !row.isFirstRow
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Spacing.large
        anchors.rightMargin: Spacing.large
        height: 1
        color: Theme.separator
    }

    Item {
        id: box
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: Spacing.large
        anchors.rightMargin: Spacing.large
        height: childrenRect.height
    }
}
