import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The settings window's content once onboarding is completed: the sidebar beside the selected page.
// The window loads it by address, so a first start, which shows the welcome alone, loads none of the
// pages' views.
RowLayout {
    id: navigation

    // The window's content (a SettingsView), whose models the sidebar and the pages show.
    required property var settings

    objectName: "navigationRoot"
    spacing: 0

    SettingsSidebar {
        objectName: "settingsSidebar"
        Layout.fillHeight: true
        Layout.preferredWidth: Math.max(180, Math.min(240, navigation.settings.width * 0.21))
        model: navigation.settings.sidebarModel
        profilesModel: navigation.settings.profilesModel
    }
    Rectangle {
        Layout.fillHeight: true
        implicitWidth: 1
        color: Theme.separator
    }
    SettingsDetailView {
        objectName: "settingsDetail"
        Layout.fillWidth: true
        Layout.fillHeight: true
        selection: navigation.settings.windowModel.selection
        selectionTitle: navigation.settings.windowModel.selectionTitle
        layoutModel: navigation.settings.layoutModel
        appsModel: navigation.settings.appsModel
        automationModel: navigation.settings.automationModel
        feedbackModel: navigation.settings.feedbackModel
        pagesModel: navigation.settings.pagesModel
        shortcutReplayModel: navigation.settings.shortcutReplayModel
        regressionModel: navigation.settings.regressionModel
        sections: navigation.settings.sidebarModel.sections
    }
}
