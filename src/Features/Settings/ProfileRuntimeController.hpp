#pragma once

#include <functional>

#include "Settings/AppSettings.hpp"

namespace torvane {

class SettingsStore;
class ShortcutReplayControlling;

// Applies the active profile's settings to the services that read them only at start: the Dock
// icon, the built-in Hyper key, the registered shortcuts and shortcut replay. Main thread.
class ProfileRuntimeController {
public:
    struct Dependencies {
        SettingsStore& settingsStore;
        ShortcutReplayControlling& shortcutReplay;
        std::function<void(bool isVisible)> applyDockIconVisibility;
        // Restarts the built-in Hyper key with the settings' options.
        std::function<void(const AppSettings& settings)> applyHyperKey;
        // Runs the full shortcut registration pass again.
        std::function<void()> registerShortcuts;
    };

    explicit ProfileRuntimeController(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

    // Raises nothing; a replay that plays stops when the profile switches replay off.
    void applyActiveProfile();

private:
    Dependencies dependencies_;
};

// Switching the profile by the display set-up. Main thread.
class AutomaticProfileSwitching {
public:
    virtual ~AutomaticProfileSwitching() = default;
    virtual bool isEnabled() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void scheduleReconciliation() = 0;
};

// Stands in until switching by display set-up exists: switched off, it never switches, and it
// counts what it was asked.
class InertAutomaticProfileSwitchingController final : public AutomaticProfileSwitching {
public:
    bool isEnabled() const override { return false; }
    void start() override { ++startCount_; }
    void stop() override { ++stopCount_; }
    void scheduleReconciliation() override {}
    int startCount() const { return startCount_; }
    int stopCount() const { return stopCount_; }

private:
    int startCount_ = 0;
    int stopCount_ = 0;
};

}  // namespace torvane
