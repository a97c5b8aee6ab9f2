#include "App/AppContainer.hpp"

#include "App/DesktopIntegration.hpp"

namespace torvane {

// Shortcut replay: the keystroke overlay, the monitor of typed keys, the poster of a replay's keys
// and the controller of the replay files, built over the desktop and the hot-key engine.
void AppContainer::buildShortcutReplay() {
    auto& desktop = *desktopBackend_;
    const auto frontmostProcessIdentifier = [&workspace = desktop.workspace()]() -> std::optional<os::ProcessID> {
        const auto front = workspace.frontmostApplication();
        if (!front) return std::nullopt;
        return front->processIdentifier;
    };
    focusedWindowScreenResolver_ = std::make_unique<FocusedWindowScreenResolver>(desktop.accessibility(), desktop.screens());
    shortcutReplayKeystrokeOverlay_ = std::make_unique<ShortcutReplayKeystrokeOverlayController>(
        ShortcutReplayKeystrokeOverlayController::Dependencies{
            .panels = *keystrokePanelFactory_,
            .accessibility = desktop.accessibility(),
            .screens = desktop.screens(),
            .focusedWindowScreenResolver = *focusedWindowScreenResolver_,
            .isAccessibilityTrusted =
                [this] { return permissionClient_->currentPermissionStatus() == PermissionStatus::granted; },
            .frontmostProcessIdentifier = frontmostProcessIdentifier,
            .context = TaskContext(mainExecutor_, clock_),
        });
    shortcutReplayKeystrokeMonitor_ = std::make_unique<ShortcutReplayKeystrokeMonitor>(
        desktop.eventTaps(), mainExecutor_, shortcutReplayKeystrokeOverlay_.get(), loggers_.hotkeys);
    shortcutReplayEventPoster_ = std::make_unique<ShortcutReplayEventPoster>(ShortcutReplayEventPoster::Dependencies{
        .keyEvents = desktop.keyEvents(),
        .hotkeyDriver = hotkeyEngine_.get(),
        .keystrokeVisualizer = shortcutReplayKeystrokeOverlay_.get(),
        .frontmostProcessIdentifier = frontmostProcessIdentifier,
    });
    // Replay files live beside the settings file; the folder is made when first listed.
    shortcutReplayController_ = std::make_unique<ShortcutReplayController>(ShortcutReplayController::Dependencies{
        .folderURL = settings_.file().settingsFileURL().parent_path() / "Shortcut Replays",
        .eventPoster = *shortcutReplayEventPoster_,
        .keystrokeVisualizer = shortcutReplayKeystrokeOverlay_.get(),
        .keystrokeMonitor = *shortcutReplayKeystrokeMonitor_,
        .startupDelayMs = 1000,
        .userDefaults = userDefaults_,
        .context = TaskContext(mainExecutor_, clock_),
        .isReplayEnabled = settings_.settings().isShortcutReplayEnabled,
        .openFolder = [](const std::filesystem::path& folder) { return openFolderInFileManager(folder); },
        .revealFile = [](const std::filesystem::path& file) { revealInFileManager(file); },
    });
    // The always-on keystroke overlay shows typed keys only while the profile allows replay; a
    // profile switch counts as well.
    shortcutReplaySettingsSubscription_ = settings_.observeSettings([this](const AppSettings& settings) {
        shortcutReplayController_->setReplayEnabled(settings.isShortcutReplayEnabled);
    });
    logStep("build", "shortcutReplayController");
}

}  // namespace torvane
