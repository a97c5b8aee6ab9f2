#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Features/AppShortcuts/Bindings/AppShortcutAutomationEntryPoints.hpp"
#include "Platform/Applications/InstalledAppSnapshot.hpp"
#include "Platform/Hotkeys/ShortcutRegistrationFailure.hpp"
#include "Settings/AppBinding.hpp"
#include "Settings/ShortcutConflict.hpp"

namespace torvane {

// What the detail pane of one app shows, derived afresh at every evaluation from the active
// profile's bindings, the shortcut conflicts and the registration failures. Pure.
struct AppShortcutDetail {
    // One binding with its marks.
    struct Shortcut {
        AppBinding binding{};
        bool isConflicting = false;
        bool hasRegistrationFailure = false;

        bool operator==(const Shortcut&) const = default;
    };

    // The app's shortcut: the binding the list shows for it.
    std::optional<Shortcut> shortcut{};
    // The app's further bindings, in display order: registered as hot keys too, so the pane lists
    // them where they can be changed or removed.
    std::vector<Shortcut> furtherShortcuts{};
    // The minimized-window choice: the binding's, or "ignore" (and disabled) without one.
    MinimizedWindowPolicy minimizedWindowPolicy = MinimizedWindowPolicy::ignoreWhenCycling;
    bool isMinimizedWindowPolicyEnabled = false;
    // "Assign a shortcut to configure minimized-window behavior." without a binding.
    std::optional<std::string> minimizedWindowFooter{};
    // The Finder's folder destinations are edited on its pane only.
    bool showsFinderDestinations = false;
    std::optional<AppShortcutAutomationEntryPoints> automationEntryPoints{};

    bool operator==(const AppShortcutDetail&) const = default;

    // `runningBundleIdentifier`: the program's own, which decides the URL scheme;
    // `fileManagerBundleIdentifier`: the desktop's file manager, whose page offers destinations.
    static AppShortcutDetail make(const InstalledAppSnapshot& app, const std::vector<AppBinding>& bindings,
                                  const std::vector<ShortcutConflict>& conflicts,
                                  const std::vector<ShortcutRegistrationFailure>& failures,
                                  std::optional<std::string_view> runningBundleIdentifier,
                                  std::optional<std::string_view> fileManagerBundleIdentifier);
};

// The minimized-window options in menu order, and their titles.
const std::vector<MinimizedWindowPolicy>& minimizedWindowPolicyOptions();
std::string minimizedWindowPolicyTitle(MinimizedWindowPolicy policy);

}  // namespace torvane
