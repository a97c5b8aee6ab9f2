#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Platform/Applications/InstalledAppSnapshot.hpp"
#include "Settings/AppBinding.hpp"

namespace torvane {

class SettingsStore;

// The control through which one app gets its app shortcut, changes it or loses it: whether the
// app can take one, the texts the recorder shows and speaks for it, and the two edits, each of
// which ends in a new registration of every global shortcut. It keeps no state.
class AppShortcutRecorderControl {
public:
    // An app without a bundle identifier cannot be assigned (an empty identifier counts as one).
    enum class State { unavailable, ready };

    // The coordinator operations around a shortcut edit, in the order they run.
    struct CoordinatorActions {
        // Forgets the position of a running shortcut-group cycle.
        std::function<void()> clearPendingShortcutGroupSelection;
        std::function<void()> registerHotkeys;
    };

    static State state(const InstalledAppSnapshot& app);
    // The spoken value without a shortcut: "Unavailable" or "No shortcut assigned".
    static std::string placeholderTitle(State state);
    // The tooltip: "This app cannot be assigned because it has no bundle identifier." or "Record shortcut".
    static std::string helpText(State state);
    // The pill without a shortcut: "Unavailable" or "Add shortcut".
    static std::string placeholder(State state);
    // "Shortcut for " and the app's name.
    static std::string accessibilityName(const InstalledAppSnapshot& app);
    // Recording a new key needs an app that can be assigned; removing needs only a shortcut, so a
    // working shortcut of any app can always be taken away.
    static bool canRecord(State state) { return state == State::ready; }
    static bool canRemove(const std::optional<AppBinding>& binding) { return binding.has_value(); }

    AppShortcutRecorderControl(SettingsStore& store, CoordinatorActions coordinator);

    // A recorded key: the app's binding gets it, or the app gets a new binding.
    void record(const InstalledAppSnapshot& app, const std::optional<AppBinding>& binding, const KeyBinding& key,
                HyperShortcutLayer layer) const;
    // Removes the binding; nothing without one.
    void remove(const std::optional<AppBinding>& binding) const;

private:
    SettingsStore& store_;
    CoordinatorActions coordinator_;
};

}  // namespace torvane
