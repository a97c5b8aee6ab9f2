#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "Foundation/Uuid.hpp"

namespace torvane {

// One entry of the switching hub's activity feed, numbered so that two equal events in a row are
// told apart and a reader can tell whether anything happened since a sequence it noted.
struct AppSwitchCoordinatorActivity {
    enum class AppShortcutOutcome { succeeded, failed };
    enum class QuickLayoutInput { actionModifierPressed, leftPressed, rightPressed };
    enum class QuickLayoutPlacement { restored, maximized, leftHalf, rightHalf, other };

    // An app binding's shortcut fired and its switch starts.
    struct AppShortcutTriggered {
        Uuid bindingID;
        bool operator==(const AppShortcutTriggered&) const = default;
    };
    // That switch ended.
    struct AppShortcutCompleted {
        Uuid bindingID;
        AppShortcutOutcome outcome = AppShortcutOutcome::succeeded;
        bool operator==(const AppShortcutCompleted&) const = default;
    };
    struct ShortcutGroupTriggered {
        Uuid groupID;
        bool operator==(const ShortcutGroupTriggered&) const = default;
    };
    // Quick Layout took the action key (on press) or a left or right move.
    struct QuickLayoutInputTaken {
        QuickLayoutInput input = QuickLayoutInput::actionModifierPressed;
        bool operator==(const QuickLayoutInputTaken&) const = default;
    };
    struct QuickLayoutApplied {
        QuickLayoutPlacement placement = QuickLayoutPlacement::other;
        bool operator==(const QuickLayoutApplied&) const = default;
    };
    struct QuickLayoutHoldStarted {
        bool operator==(const QuickLayoutHoldStarted&) const = default;
    };
    struct QuickLayoutPresented {
        bool operator==(const QuickLayoutPresented&) const = default;
    };
    // Quick Layout ended without applying a placement.
    struct QuickLayoutCancelled {
        // The desktop left the window where it was (a window manager that tiles its windows
        // itself refuses every frame), rather than the user or a newer command ending it.
        bool windowNotPlaced = false;
        bool operator==(const QuickLayoutCancelled&) const = default;
    };

    // What happened, in the feed's order of kinds.
    using Kind = std::variant<AppShortcutTriggered, AppShortcutCompleted, ShortcutGroupTriggered, QuickLayoutInputTaken,
                              QuickLayoutApplied, QuickLayoutHoldStarted, QuickLayoutPresented, QuickLayoutCancelled>;

    // 1 for the first activity of a run.
    std::uint64_t sequence = 0;
    Kind kind;

    bool operator==(const AppSwitchCoordinatorActivity&) const = default;
};

std::string_view rawValue(AppSwitchCoordinatorActivity::AppShortcutOutcome outcome);
std::string_view rawValue(AppSwitchCoordinatorActivity::QuickLayoutInput input);
std::string_view rawValue(AppSwitchCoordinatorActivity::QuickLayoutPlacement placement);

// "appShortcutTriggered(<id>)", "appShortcutCompleted(<id>, failed)", "quickLayoutPresented", ...:
// for logs and test output.
std::string description(const AppSwitchCoordinatorActivity::Kind& kind);

}  // namespace torvane
