import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The health center's issues at the foot of the sidebar: the one issue with its repair, or the
// count with a "Review" menu of every issue.
ColumnLayout {
    id: bar

    property var model

    spacing: Spacing.small

    RowLayout {
        Layout.fillWidth: true
        spacing: Spacing.small
        SymbolImage {
            name: "exclamationmark.triangle.fill"
            pixelSize: 16
            color: Theme.warning
        }
        Text {
            Layout.fillWidth: true
            text: bar.model.issueBarHeadline
            wrapMode: Text.Wrap
            maximumLineCount: 3
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.primaryText
        }
    }
    Text {
        visible: text.length > 0
        text: bar.model.issueBarCountText
        font.pixelSize: 11
        color: Theme.secondaryText
    }

    SettingsButton {
        id: repairButton
        objectName: "issueBarButton"
        Layout.fillWidth: true
        text: bar.model.issueBarRepairTitle.length > 0 ? bar.model.issueBarRepairTitle : qsTr("Review")
        onClicked: {
            if (bar.model.issueBarRepairTitle.length > 0) bar.model.performRepair(0)
            else reviewMenu.popup(repairButton, 0, repairButton.height + 2)
        }
    }

    SettingsMenu {
        id: reviewMenu
        Repeater {
            model: bar.model.issueBarReviewItems
            delegate: SettingsMenuItem {
                required property int index
                required property string modelData
                text: modelData
                onTriggered: bar.model.performRepair(index)
            }
        }
    }

    Accessible.role: Accessible.AlertMessage
    Accessible.name: model.issueBarAccessibilityLabel
}
