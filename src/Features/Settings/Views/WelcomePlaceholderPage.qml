import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// What the window shows until onboarding is completed, while the welcome onboarding is not built:
// a page that says it comes later, and the way on to the settings.
ColumnLayout {
    id: page

    required property SettingsWindowModel model

    spacing: 0

    Item { Layout.fillHeight: true }
    SettingsPageHeader {
        title: qsTr("Welcome to Torvane")
        subtitle: qsTr("The guided onboarding comes in a later version. Set up your shortcuts and layouts in the settings meanwhile.")
        symbolKind: "asset"
        systemImage: "hyper.key"
    }
    SettingsButton {
        objectName: "continueToSettingsButton"
        Layout.alignment: Qt.AlignHCenter
        text: qsTr("Continue to Settings")
        prominent: true
        onClicked: page.model.completeOnboarding()
    }
    Item { Layout.fillHeight: true; Layout.preferredHeight: 2 }
}
