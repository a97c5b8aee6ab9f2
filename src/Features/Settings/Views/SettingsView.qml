import QtQuick
import Torvane.Settings
import Torvane.Shared

// The settings window's content: the welcome onboarding alone until onboarding is completed, then
// the sidebar beside the selected page.
Rectangle {
    id: root

    required property SettingsWindowModel windowModel
    required property SettingsSidebarModel sidebarModel
    required property LayoutSettingsModel layoutModel
    // The Apps and Automation pages' models (their modules draw with this one's kit, so they are
    // reached by address and their models passed untyped).
    required property var appsModel
    required property var automationModel
    // The Feedback page's model (a FeedbackSettingsModel).
    property var feedbackModel: null
    // The General, Shortcuts, Permissions and Advanced pages' models.
    property SettingsPagesModel pagesModel: null
    // The Shortcut Replay page's model (a ShortcutReplaySettingsModel).
    property var shortcutReplayModel: null
    // The Regression page's model (a RegressionSettingsModel), in development variants.
    property var regressionModel: null
    // A `ProfileManagementModel`; the sidebar presents profile management with it.
    property var profilesModel: null
    // The welcome onboarding's model (a WelcomeOnboardingModel), shown until onboarding is completed.
    property var welcomeModel: null

    color: Theme.windowBackground
    // Tooltips are drawn from the window's palette, whose tooltip colours a dark desktop palette
    // does not always set (a light yellow then stays): they take the menus' colours instead.
    function paintToolTips() {
        const window = root.Window.window
        if (!window) return
        window.palette.toolTipBase = Theme.menuBackground
        window.palette.toolTipText = Theme.primaryText
    }
    Window.onWindowChanged: paintToolTips()
    Connections {
        target: Theme
        function onMenuBackgroundChanged() { root.paintToolTips() }
        function onPrimaryTextChanged() { root.paintToolTips() }
    }
    Component.onCompleted: {
        paintToolTips()
        SettingsEnvironment.window = windowModel
        Theme.reducesMotion = Qt.binding(() => windowModel.reducesMotion)
    }

    // Changes only when onboarding completes: the model notifies at every settings write and page
    // choice, and handing the focus to the loader again each time would take it from the control
    // the user is on.
    readonly property bool showsWelcome: !windowModel.onboardingCompleted

    Loader {
        anchors.fill: parent
        focus: root.showsWelcome
        sourceComponent: root.showsWelcome ? welcome : navigationRoot
    }

    Component {
        id: welcome
        Rectangle {
            objectName: "welcomePage"
            color: Theme.windowBackground
            focus: true
            // The welcome's own module draws with this one's kit, so it is reached by address.
            Loader {
                anchors.fill: parent
                focus: true
                active: root.welcomeModel !== null
                Component.onCompleted: setSource("qrc:/qt/qml/Torvane/Onboarding/WelcomeSettingsView.qml",
                                                 { model: root.welcomeModel,
                                                   hyperKeyControls: root.pagesModel ? root.pagesModel.general.hyperKey : null })
            }
        }
    }

    Component {
        id: navigationRoot
        // The sidebar and the pages are reached by address, so a first start, which shows the
        // welcome alone, loads none of their views.
        Loader {
            Component.onCompleted: setSource(Qt.resolvedUrl("SettingsNavigationRoot.qml"), { settings: root })
        }
    }
}
