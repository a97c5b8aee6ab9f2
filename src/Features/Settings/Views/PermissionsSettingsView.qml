import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The Permissions page: why Accessibility is needed, and its live status, read every second while
// the page is shown.
SettingsForm {
    id: page

    required property SettingsPagesModel model

    Component.onCompleted: model.permissionStatus.isActive = true
    Component.onDestruction: model.permissionStatus.isActive = false

    Text {
        Layout.leftMargin: Spacing.extraExtraLarge
        Layout.topMargin: Spacing.extraExtraLarge
        text: qsTr("Permissions")
        font.pixelSize: 20
        font.weight: Font.Bold
        color: Theme.primaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    SettingsFormSection {
        SettingsRow {
            SettingsHelpText {
                objectName: "permissionsHelpText"
                width: parent.width
                text: page.model.permissionsHelpText
            }
        }
    }
    SettingsFormSection {
        SettingsRow {
            AccessibilityPermissionStatusView {
                objectName: "accessibilityPermissionStatus"
                width: parent.width
                model: page.model.permissionStatus
            }
        }
    }
}
