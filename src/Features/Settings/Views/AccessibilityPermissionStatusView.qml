import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The Accessibility status: a summary card (green outline when enabled, red when not) and, while
// the permission is missing, the three actions and where to find the switch.
ColumnLayout {
    id: status

    required property AccessibilityPermissionStatusModel model
    property bool isCard: true
    property bool showsInstruction: true

    spacing: isCard ? 12 : 10

    Rectangle {
        objectName: "accessibilitySummary"
        Layout.fillWidth: true
        implicitHeight: summary.implicitHeight + (status.isCard ? 2 * Spacing.large : 0)
        radius: 12
        color: status.isCard ? Theme.quaternaryFill : "transparent"
        border.width: !status.isCard ? 0 : status.model.isGranted ? 1 : 2
        border.color: status.model.isGranted ? Qt.rgba(0.2, 0.75, 0.35, 0.45) : Qt.rgba(0.95, 0.25, 0.2, 0.8)
        RowLayout {
            id: summary
            anchors.fill: parent
            anchors.margins: status.isCard ? Spacing.large : 0
            spacing: Spacing.small
            SymbolImage {
                name: status.model.isGranted ? "checkmark.circle.fill" : "exclamationmark.circle"
                pixelSize: 18
                color: status.model.isGranted ? "#34c759" : "#ff3b30"
            }
            Text {
                objectName: "accessibilitySummaryTitle"
                Layout.fillWidth: true
                text: status.model.title
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.primaryText
            }
        }
        Accessible.role: Accessible.StaticText
        Accessible.name: status.model.title
    }

    AccessibilityPermissionActions {
        objectName: "accessibilityActions"
        visible: !status.model.isGranted
        Layout.fillWidth: true
        onRequestAction: status.model.requestAccess()
        onOpenAction: status.model.openSystemSettings()
        hasCheckAction: true
        onCheckAction: status.model.checkAgain()
    }

    Text {
        objectName: "accessibilityInstruction"
        visible: !status.model.isGranted && status.showsInstruction
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: qsTr("Open your desktop's settings, allow Torvane to read and send input (Accessibility), then come back.")
        font.pixelSize: 11
        color: Theme.secondaryText
    }
}
