#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Features/ShortcutReplay/ShortcutReplayControlling.hpp"
#include "Features/ShortcutReplay/ShortcutReplayEventPosting.hpp"
#include "Features/ShortcutReplay/ShortcutReplayKeystrokeVisualizing.hpp"
#include "Features/ShortcutReplay/ShortcutReplayPlaybackResult.hpp"
#include "Foundation/Observable.hpp"
#include "Foundation/Signal.hpp"
#include "Foundation/Task.hpp"
#include "Foundation/TaskHandle.hpp"
#include "OS/UserDefaults.hpp"

namespace torvane {

// The one observable object of shortcut replay: the replay files of its folder with their
// validation, the status line, the step being played, whether a replay plays, and the keystroke
// overlay's three options (kept in user defaults). It plays replays through the event poster and
// starts the keystroke monitor for the always-on overlay. Main thread.
//
// The replay files live in "Shortcut Replays" beside the settings file; only its regular files are
// listed, each read within a size limit, and a file played from elsewhere (or a parsed scenario, as
// the regression runner plays its cases with `playAndWait`) never joins the list. Each playback is a
// `Task` carrying a generation: a stopped playback ends on a later turn, and its ending touches
// nothing once a newer one has started. A playback gives the main loop a turn at least every few
// milliseconds, also through a long run of steps that do not wait, so Stop, quit and commands are
// served during any replay. The always-on keystroke overlay follows the profile's
// Shortcut Replay switch as well as its stored mode, so typed keys are shown only while replay is on.
class ShortcutReplayController final : public ShortcutReplayControlling {
public:
    // The user defaults keys of the overlay options.
    static constexpr std::string_view showsKeystrokeOverlayKey = "ShortcutReplay.showsKeystrokeOverlay";
    static constexpr std::string_view showsPersistentKeystrokeOverlayKey = "ShortcutReplay.showsPersistentKeystrokeOverlay";
    static constexpr std::string_view keystrokeOverlayAnchorKey = "ShortcutReplay.keystrokeOverlayAnchor";
    static constexpr std::string_view keystrokeOverlayHyperKeyLabelKey = "ShortcutReplay.keystrokeOverlayHyperKeyLabel";
    // The example script written by `createExampleFile`.
    static const std::string_view exampleScript;
    // Replay files are small; anything larger is refused unread.
    static constexpr std::uintmax_t maximumFileSize = 4 * 1024 * 1024;

    struct Dependencies {
        // "Shortcut Replays" beside the settings file.
        std::filesystem::path folderURL;
        ShortcutReplayEventPosting& eventPoster;
        ShortcutReplayKeystrokeVisualizing* keystrokeVisualizer;
        ShortcutReplayKeystrokeMonitoring& keystrokeMonitor;
        // The delay of the menu and the settings page.
        std::int64_t startupDelayMs = 1000;
        os::UserDefaults& userDefaults;
        TaskContext context;
        // The profile's Shortcut Replay switch at construction (see `setReplayEnabled`).
        bool isReplayEnabled = true;
        // Shows a folder in the file manager; false when nothing could.
        std::function<bool(const std::filesystem::path&)> openFolder{};
        // Shows a file selected in the file manager.
        std::function<void(const std::filesystem::path&)> revealFile{};
    };

    explicit ShortcutReplayController(Dependencies dependencies);
    ~ShortcutReplayController() override;
    ShortcutReplayController(const ShortcutReplayController&) = delete;
    ShortcutReplayController& operator=(const ShortcutReplayController&) = delete;

    // ShortcutReplayControlling
    const std::vector<ShortcutReplayFile>& files() const override { return files_.value(); }
    bool isPlaying() const override { return isPlaying_.value(); }
    Subscription observeChanges(std::function<void()> handler) override;
    void reloadFiles() override;
    void play(const std::filesystem::path& file) override { play(file, dependencies_.startupDelayMs); }
    void stop() override;
    void openFolder() override;
    void shutdown() override;

    // Told after every change of any observable field (the status and step lines too, which change
    // with every step of a replay): for the Shortcut Replay page.
    Subscription observeAnyChange(std::function<void()> handler);
    const Observable<std::vector<ShortcutReplayFile>>& observableFiles() const { return files_; }
    const Observable<std::string>& statusMessage() const { return statusMessage_; }
    const Observable<std::optional<std::string>>& currentStepMessage() const { return currentStepMessage_; }
    const Observable<bool>& observableIsPlaying() const { return isPlaying_; }
    const Observable<ShortcutReplayKeystrokeOverlayMode>& keystrokeOverlayMode() const { return mode_; }
    const Observable<ShortcutReplayKeystrokeOverlayAnchor>& keystrokeOverlayAnchor() const { return anchor_; }
    const Observable<ShortcutReplayHyperKeyLabel>& hyperKeyLabel() const { return hyperKeyLabel_; }
    const std::filesystem::path& folderURL() const { return dependencies_.folderURL; }
    std::int64_t startupDelayMs() const { return dependencies_.startupDelayMs; }

    // Every write runs the option's side effects, also for the current value.
    void setKeystrokeOverlayMode(ShortcutReplayKeystrokeOverlayMode mode);
    void setKeystrokeOverlayAnchor(ShortcutReplayKeystrokeOverlayAnchor anchor);
    void setHyperKeyLabel(ShortcutReplayHyperKeyLabel label);
    // Brings the persistent overlay and the keystroke monitor in line with the mode.
    void applyKeystrokeOverlayMode();
    // Whether the always-on overlay may show at all: the profile's Shortcut Replay switch. While it
    // is off the overlay shows no typed key, whatever mode is stored.
    void setReplayEnabled(bool isEnabled);

    void createExampleFile(bool reveal);
    std::filesystem::path exampleFileURL() const;

    // Plays a replay file of any folder after `startDelayMs`; only files of the replay folder
    // join the list. The task, or nothing when playback did not start.
    std::optional<TaskHandle<ShortcutReplayPlaybackResult>> play(const std::filesystem::path& file,
                                                                  std::int64_t startDelayMs);
    // The same for a scenario already read (a regression case's body).
    std::optional<TaskHandle<ShortcutReplayPlaybackResult>> play(ShortcutReplayScenario scenario,
                                                                  std::int64_t startDelayMs);
    // Plays and waits for the outcome; a cancelled wait stops the replay. Without a delay, the
    // start-up delay.
    Task<ShortcutReplayPlaybackResult> playAndWait(std::filesystem::path file,
                                                   std::optional<std::int64_t> startDelayMs = std::nullopt);
    Task<ShortcutReplayPlaybackResult> playAndWait(ShortcutReplayScenario scenario,
                                                   std::optional<std::int64_t> startDelayMs = std::nullopt);

private:
    void ensureFolderExists() const;
    ShortcutReplayFile loadFile(const std::filesystem::path& file) const;
    void updateFile(const ShortcutReplayFile& file);
    std::optional<TaskHandle<ShortcutReplayPlaybackResult>> startPlayback(ShortcutReplayScenario scenario,
                                                                           std::int64_t startDelayMs);
    Task<ShortcutReplayPlaybackResult> waitFor(std::optional<TaskHandle<ShortcutReplayPlaybackResult>> playback);
    Task<ShortcutReplayPlaybackResult> runPlayback(ShortcutReplayScenario scenario, std::int64_t startDelayMs,
                                                   std::uint64_t generation);
    Task<void> runStep(const ShortcutReplayStep& step, std::int64_t defaultPressMs);
    // Ends the playback of `generation`, unless a newer one has started since.
    void finishPlayback(std::uint64_t generation);
    bool isCurrent(std::uint64_t generation) const { return generation == generation_ && isPlaying_.value(); }
    void setStatus(std::string message);
    template <class T>
    void assign(Observable<T>& field, T value) {
        if (!field.set(std::move(value))) return;
        changed_.emit();
        if (static_cast<const void*>(&field) == &files_ || static_cast<const void*>(&field) == &isPlaying_) {
            listChanged_.emit();
        }
    }
    bool showsPersistentOverlay() const;

    Dependencies dependencies_;
    Observable<std::vector<ShortcutReplayFile>> files_;
    Observable<std::string> statusMessage_;
    Observable<std::optional<std::string>> currentStepMessage_;
    Observable<bool> isPlaying_{false};
    Observable<ShortcutReplayKeystrokeOverlayMode> mode_{ShortcutReplayKeystrokeOverlayMode::off};
    Observable<ShortcutReplayKeystrokeOverlayAnchor> anchor_{ShortcutReplayKeystrokeOverlayAnchor::center};
    Observable<ShortcutReplayHyperKeyLabel> hyperKeyLabel_{ShortcutReplayHyperKeyLabel::hyper};
    // Every change of an observable field, and only those of `files` and `isPlaying`.
    Signal<> changed_;
    Signal<> listChanged_;
    std::optional<TaskHandle<ShortcutReplayPlaybackResult>> playbackTask_;
    // Grows with every playback, so that a stopped playback's late ending leaves a newer one alone.
    std::uint64_t generation_ = 0;
    bool isShutdown_ = false;
    bool isPersistentKeystrokeOverlayActive_ = false;
    bool isReplayEnabled_;
};

}  // namespace torvane
