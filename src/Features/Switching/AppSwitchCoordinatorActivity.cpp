/*
 * Turns activity kinds and their enum values into fixed text labels. `description` visits the
 * variant and writes the kind's name, with any id or detail in parentheses, taking enum details
 * from the `rawValue` overloads. Those return views of string literals, so a caller may keep them
 * without copying; nothing here holds state.
 */
#include "Features/Switching/AppSwitchCoordinatorActivity.hpp"

#include <fmt/format.h>

namespace torvane {

using Activity = AppSwitchCoordinatorActivity;

// Tests only for `succeeded`, so an outcome added later would read "failed" until it gets its own
// case.
std::string_view rawValue(Activity::AppShortcutOutcome outcome) {
    return outcome == Activity::AppShortcutOutcome::succeeded ? "succeeded" : "failed";
}

std::string_view rawValue(Activity::QuickLayoutInput input) {
    switch (input) {
        case Activity::QuickLayoutInput::actionModifierPressed: return "actionModifierPressed";
        case Activity::QuickLayoutInput::leftPressed: return "leftPressed";
        case Activity::QuickLayoutInput::rightPressed: return "rightPressed";
    }
    // Reached only by a value outside the enumerators; with no `default`, compilers can warn when
    // a new one lacks a case.
    return "";
}

std::string_view rawValue(Activity::QuickLayoutPlacement placement) {
    switch (placement) {
        case Activity::QuickLayoutPlacement::restored: return "restored";
        case Activity::QuickLayoutPlacement::maximized: return "maximized";
        case Activity::QuickLayoutPlacement::leftHalf: return "leftHalf";
        case Activity::QuickLayoutPlacement::rightHalf: return "rightHalf";
        case Activity::QuickLayoutPlacement::other: return "other";
    }
    return "";
}

std::string description(const Activity::Kind& kind) {
    // One overload per alternative: `std::visit` does not compile if a kind added to the variant
    // has none.
    struct Describe {
        std::string operator()(const Activity::AppShortcutTriggered& k) const {
            return fmt::format("appShortcutTriggered({})", k.bindingID.text());
        }
        std::string operator()(const Activity::AppShortcutCompleted& k) const {
            return fmt::format("appShortcutCompleted({}, {})", k.bindingID.text(), rawValue(k.outcome));
        }
        std::string operator()(const Activity::ShortcutGroupTriggered& k) const {
            return fmt::format("shortcutGroupTriggered({})", k.groupID.text());
        }
        // The label drops the type's "Taken": a left press gives "quickLayoutInput(leftPressed)".
        std::string operator()(const Activity::QuickLayoutInputTaken& k) const {
            return fmt::format("quickLayoutInput({})", rawValue(k.input));
        }
        std::string operator()(const Activity::QuickLayoutApplied& k) const {
            return fmt::format("quickLayoutApplied({})", rawValue(k.placement));
        }
        std::string operator()(const Activity::QuickLayoutHoldStarted&) const { return "quickLayoutHoldStarted"; }
        std::string operator()(const Activity::QuickLayoutPresented&) const { return "quickLayoutPresented"; }
        // The suffix appears only when the flag is set; an ordinary cancel has no parentheses.
        std::string operator()(const Activity::QuickLayoutCancelled& k) const {
            return k.windowNotPlaced ? "quickLayoutCancelled(windowNotPlaced)" : "quickLayoutCancelled";
        }
    };
    return std::visit(Describe{}, kind);
}

}  // namespace torvane
