/*
 * Wires shortcut replay together: one keystroke overlay is shared by the monitor of typed keys,
 * the poster of replayed keys and the controller that runs them. Construction goes from the
 * overlay's needs up to the controller, because each part takes references or plain pointers to
 * the ones before it. The views are loaded only when the overlay asks for a panel, and a settings
 * subscription then passes the replay setting on to the controller.
 */
#include "App/AppShortcutReplayServices.hpp"

#include "App/AppViews.hpp"
#include "App/DesktopIntegration.hpp"

namespace torvane {

namespace {

// The keystroke overlay's panels, made with the views when the overlay first shows. Without the
// views the overlay stays hidden and the replay plays on: the keycaps are an extra.
class LazyKeystrokePanelFactory final : public ShortcutReplayKeystrokePanelFactory {
public:
    LazyKeystrokePanelFactory(Logger log, os::Compositing& compositing) : log_(std::move(log)), compositing_(compositing) {}

    std::unique_ptr<ShortcutReplayKeystrokePanel> makePanel(const Rect& screenFrame,
                                                            ShortcutReplayKeystrokeOverlayAnchor anchor) override {
        // The inner factory is kept after the first successful load. A failed load leaves it
        // empty, so the next panel request tries again and logs again if it fails. Exceptions of
        // other types pass through to the caller.
        if (!factory_) {
            try {
                factory_ = loadAppViews().makeKeystrokePanelFactory(compositing_);
            } catch (const AppViewsUnavailableError& error) {
                log_.error(error.what());
                return nullptr;
            }
        }
        return factory_->makePanel(screenFrame, anchor);
    }

private:
    Logger log_;
    os::Compositing& compositing_;
    std::unique_ptr<ShortcutReplayKeystrokePanelFactory> factory_;
};

}  // namespace

AppShortcutReplayServices::AppShortcutReplayServices(const Environment& environment) {
    auto& desktop = environment.desktop;
    keystrokePanelFactory_ = std::make_unique<LazyKeystrokePanelFactory>(environment.appLog, desktop.compositing());
    // Copied into both the overlay and the poster, so it captures the workspace itself and not the
    // environment, which is only promised for the length of this constructor. It asks the
    // workspace on each call and gives no value when no application is in front.
    const auto frontmostProcessIdentifier = [&workspace = desktop.workspace()]() -> std::optional<os::ProcessID> {
        const auto front = workspace.frontmostApplication();
        if (!front) return std::nullopt;
        return front->processIdentifier;
    };
    focusedWindowScreenResolver_ = std::make_unique<FocusedWindowScreenResolver>(desktop.accessibility(), desktop.screens());
    keystrokeOverlay_ = std::make_unique<ShortcutReplayKeystrokeOverlayController>(
        ShortcutReplayKeystrokeOverlayController::Dependencies{
            .panels = *keystrokePanelFactory_,
            .accessibility = desktop.accessibility(),
            .screens = desktop.screens(),
            .focusedWindowScreenResolver = *focusedWindowScreenResolver_,
            .isAccessibilityTrusted =
                environment.isAccessibilityTrusted,
            .frontmostProcessIdentifier = frontmostProcessIdentifier,
            .context = TaskContext(environment.mainExecutor, environment.clock),
        });
    // The monitor, the poster and the controller get the overlay as a plain pointer. The overlay
    // stays owned here and is declared before them, so it is destroyed after them.
    keystrokeMonitor_ = std::make_unique<ShortcutReplayKeystrokeMonitor>(
        desktop.eventTaps(), environment.mainExecutor, keystrokeOverlay_.get(), environment.hotkeysLog);
    eventPoster_ = std::make_unique<ShortcutReplayEventPoster>(ShortcutReplayEventPoster::Dependencies{
        .keyEvents = desktop.keyEvents(),
        .hotkeyDriver = &environment.hotkeyDriver,
        .keystrokeVisualizer = keystrokeOverlay_.get(),
        .frontmostProcessIdentifier = frontmostProcessIdentifier,
    });
    // Replay files live beside the settings file; the folder is made when first listed.
    controller_ = std::make_unique<ShortcutReplayController>(ShortcutReplayController::Dependencies{
        .folderURL = environment.settings.file().settingsFileURL().parent_path() / "Shortcut Replays",
        .eventPoster = *eventPoster_,
        .keystrokeVisualizer = keystrokeOverlay_.get(),
        .keystrokeMonitor = *keystrokeMonitor_,
        .startupDelayMs = 1000,
        .userDefaults = environment.userDefaults,
        .context = TaskContext(environment.mainExecutor, environment.clock),
        .isReplayEnabled = environment.settings.settings().isShortcutReplayEnabled,
        .openFolder = [](const std::filesystem::path& folder) { return openFolderInFileManager(folder); },
        .revealFile = [](const std::filesystem::path& file) { revealInFileManager(file); },
    });
    // The always-on keystroke overlay shows typed keys only while the profile allows replay; a
    // profile switch counts as well.
    settingsSubscription_ = environment.settings.observeSettings([this](const AppSettings& settings) {
        // The controller got its starting value through isReplayEnabled above; this passes on the
        // values the store reports. It uses controller_ through this, so the subscription is made
        // after the controller and declared last, which destroys it first.
        controller_->setReplayEnabled(settings.isShortcutReplayEnabled);
    });
}

}  // namespace torvane
