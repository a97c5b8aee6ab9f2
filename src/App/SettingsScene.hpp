#pragma once

#include <QKeyCombination>
#include <QSize>

#include <functional>
#include <memory>
#include <vector>

#include "App/AppViews.hpp"
#include "Foundation/Subscription.hpp"

class QQuickView;

namespace torvane {

class AppContainer;
class ProgramAnswerReader;
class AppWindowCoordinator;
class AppShortcutsPageModel;
class AutomationSettingsModel;
class FeedbackSettingsModel;
class LayoutSettingsModel;
class SettingsPagesModel;
class ProfileManagementModel;
class SettingsSidebarModel;
class SettingsWindowModel;
class ShortcutReplaySettingsModel;
class WelcomeOnboardingModel;
struct WelcomeShortcutPracticeServices;
class WelcomePracticeWindow;
class SimulatedSettingsWindow;
class RegressionHarness;
class RegressionSettingsModel;

// The settings window's scene: it makes the window when first asked and shows it again
// afterwards, so there is never a second one. The window is 960 by 620 at first, carries the
// identifier the window coordinator finds it by, and shows the settings views over the
// container's services: their view models are made here, once, with the window. Its title and
// minimum size follow the onboarding state. Main thread.
//
// The models are handed to `SettingsView.qml` as initial properties; pages of other modules (Apps,
// Automation, Regression) are loaded by address and given their models untyped.
// `SettingsViewsPlugins` links the static QML modules in; every QML file imports its own module by
// name, because Qt 6.4 does not give a file's own directory import its C++ types.
class SettingsScene final : public SettingsWindowScene {
public:
    static constexpr const char* sceneIdentifier = "settings";
    static constexpr const char* windowTitle = "Settings";
    static constexpr QSize defaultSize{960, 620};
    // The application's Settings command's key (Ctrl+comma): the General page.
    static constexpr QKeyCombination settingsKey{Qt::ControlModifier, Qt::Key_Comma};

    // Tells the coordinator when the window is shown and closed; none in preview processes, where
    // there is no container either and the window stays empty.
    explicit SettingsScene(AppWindowCoordinator* coordinator, AppContainer* container = nullptr);
    ~SettingsScene() override;
    SettingsScene(const SettingsScene&) = delete;
    SettingsScene& operator=(const SettingsScene&) = delete;

    // Makes the window the first time, then shows it.
    void openWindow() override;
    // The window, once made.
    QQuickView* window() const { return window_.get(); }
    // The views' models, once the window is made with a container.
    SettingsWindowModel* windowModel() const { return windowModel_.get(); }
    SettingsSidebarModel* sidebarModel() const { return sidebarModel_.get(); }
    LayoutSettingsModel* layoutModel() const { return layoutModel_.get(); }
    AppShortcutsPageModel* appsModel() const { return appsModel_.get(); }
    AutomationSettingsModel* automationModel() const { return automationModel_.get(); }
    FeedbackSettingsModel* feedbackModel() const { return feedbackModel_.get(); }
    SettingsPagesModel* pagesModel() const { return pagesModel_.get(); }
    ProfileManagementModel* profilesModel() const { return profilesModel_.get(); }
    ShortcutReplaySettingsModel* shortcutReplayModel() const { return shortcutReplayModel_.get(); }
    WelcomeOnboardingModel* welcomeModel() const { return welcomeModel_.get(); }
    RegressionSettingsModel* regressionModel() const { return regressionModel_.get(); }

private:
    void makeWindow();
    void makeModels();
    // The Apps and Automation pages' models, over the switching coordinator's catalog.
    void makeShortcutPageModels();
    // The General, Shortcuts, Permissions and Advanced pages' models.
    void makeEverydayPageModels();
    // The Shortcut Replay page's model, over the container's replay controller.
    void makeShortcutReplayModel();
    // The welcome onboarding's model, over the permission, the Hyper key and the container's clock.
    void makeWelcomeModel();
    // The window's smallest size: the model's, narrower while the window practice shows.
    void applyMinimumSize();
    // What the welcome's first-shortcut practice uses of the container.
    WelcomeShortcutPracticeServices shortcutPracticeServices();
    // The Regression page's model over the container's regression runner, in development variants.
    void makeRegressionModel();
    // Reads the desktop's reduce-motion and high-contrast settings (high contrast asks for opaque
    // fills: the welcome's reduced transparency), without waiting for them.
    void readDesktopAccessibility();
    // Starts `gsettings get <schema> <key>` and hands its answer to `use`, if it answers.
    void readDesktopSetting(const QString& schema, const QString& key, std::function<void(const QByteArray&)> use);

    AppWindowCoordinator* coordinator_;
    AppContainer* container_;
    std::unique_ptr<SettingsWindowModel> windowModel_;
    std::unique_ptr<SettingsSidebarModel> sidebarModel_;
    std::unique_ptr<LayoutSettingsModel> layoutModel_;
    std::unique_ptr<AppShortcutsPageModel> appsModel_;
    std::unique_ptr<AutomationSettingsModel> automationModel_;
    std::unique_ptr<FeedbackSettingsModel> feedbackModel_;
    std::unique_ptr<SettingsPagesModel> pagesModel_;
    std::unique_ptr<ProfileManagementModel> profilesModel_;
    std::unique_ptr<ShortcutReplaySettingsModel> shortcutReplayModel_;
    // The settings window as the welcome's Quick Layout practice reads and moves it.
    std::unique_ptr<WelcomePracticeWindow> practiceWindow_;
    std::unique_ptr<WelcomeOnboardingModel> welcomeModel_;
    // Shuts the welcome's model down as the container's stop begins.
    Subscription welcomeStopping_;
    std::unique_ptr<RegressionHarness> regressionHarness_;
    std::unique_ptr<RegressionSettingsModel> regressionModel_;
    std::unique_ptr<QQuickView> window_;
    // The window's record on the simulated desktop, when the program drives that desktop, and
    // what moves the window to where the desktop moved its record.
    std::unique_ptr<SimulatedSettingsWindow> simulatedWindow_;
    Subscription followsSimulatedRecord_;
    // The desktop settings' readings while they run.
    std::vector<std::unique_ptr<ProgramAnswerReader>> desktopSettingReaders_;
    // Whether the welcome's window practice is on screen: the window may then be narrower.
    bool practiceShown_ = false;
};

}  // namespace torvane
