import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The Layout page: one form with the Quick Layout settings.
SettingsForm {
    id: page

    required property LayoutSettingsModel model

    Text {
        Layout.leftMargin: Spacing.extraExtraLarge
        Layout.topMargin: Spacing.extraExtraLarge
        text: qsTr("Layout")
        font.pixelSize: 20
        font.weight: Font.Bold
        color: Theme.primaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    QuickLayoutSettingsSection {
        model: page.model
        Layout.fillWidth: true
        Layout.bottomMargin: Spacing.extraExtraLarge
    }
}
