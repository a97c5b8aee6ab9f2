/*
 * Builds the Qt Quick implementations behind the AppViews interface, so a caller holding that
 * interface gets the settings scene and the panel factories without naming their classes. Each
 * make method returns a new object that the caller owns, while the coordinator, container,
 * announcer and compositing are only passed on.
 */
#include "App/QuickAppViews.hpp"

#include "App/SettingsScene.hpp"
#include "Features/Layout/Views/QtOnScreenPanelFactory.hpp"
#include "Features/Regression/Views/QtRegressionInputOverlayPanelFactory.hpp"
#include "Features/ShortcutReplay/Views/QtShortcutReplayKeystrokePanel.hpp"

namespace torvane {

namespace {

class QuickAppViews final : public AppViews {
public:
    std::unique_ptr<SettingsWindowScene> makeSettingsScene(AppWindowCoordinator* coordinator, AppContainer* container) override {
        return std::make_unique<SettingsScene>(coordinator, container);
    }

    std::unique_ptr<OnScreenPanelFactory> makeOnScreenPanelFactory(os::AccessibilityAnnouncer* announcer,
                                                                   std::function<bool()> reducesMotion,
                                                                   ShortcutNaming naming,
                                                                   os::Compositing& compositing) override {
        // Compositing goes on by address, as the factory's optional last argument; the panel
        // gallery builds the same factory without it.
        return std::make_unique<QtOnScreenPanelFactory>(announcer, std::move(reducesMotion), naming, &compositing);
    }

    std::unique_ptr<ShortcutReplayKeystrokePanelFactory> makeKeystrokePanelFactory(os::Compositing& compositing) override {
        return std::make_unique<QtShortcutReplayKeystrokePanelFactory>(&compositing);
    }

    std::unique_ptr<RegressionInputOverlayPanelFactory> makeRegressionInputOverlayPanelFactory(
        os::Compositing& compositing) override {
        return std::make_unique<QtRegressionInputOverlayPanelFactory>(&compositing);
    }
};

}  // namespace

AppViews& quickAppViews() {
    // Built on the first call and shared by later callers.
    static QuickAppViews views;
    return views;
}

}  // namespace torvane
