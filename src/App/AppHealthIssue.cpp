/*
 * Turns a snapshot of health inputs into the list of issues shown to the user, each with its text
 * and one repair. Refused shortcuts go through two filters: reportableRegistrationFailures drops
 * those whose owner is in a conflict, and makeAppHealthIssues drops those without a repair. The
 * first filter is not applied by makeAppHealthIssues, so the caller must run it while filling the
 * state. The functions keep no state, so equal inputs give equal lists.
 */
#include "App/AppHealthIssue.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace torvane {

namespace {

// Owners that exist many times are matched by ID against the conflict's sets, and an owner without
// an ID matches nothing. Owners that exist once are matched by a flag of the conflict.
bool takesPartInConflict(const ShortcutRegistrationOwner& owner, const ShortcutConflict& conflict) {
    using Kind = ShortcutRegistrationOwner::Kind;
    switch (owner.kind()) {
        case Kind::appBinding: return owner.id() && conflict.bindingIDs.contains(*owner.id());
        case Kind::destinationBinding: return owner.id() && conflict.destinationBindingIDs.contains(*owner.id());
        case Kind::shortcutGroup: return owner.id() && conflict.groupIDs.contains(*owner.id());
        case Kind::cycleAppWindows: return conflict.includesCycleAppWindowsShortcut;
        case Kind::cycleWorkspaceWindows: return conflict.includesCycleWorkspaceWindowsShortcut;
        case Kind::windowHistoryBack: return conflict.includesWindowHistoryBackShortcut;
        case Kind::windowHistoryForward: return conflict.includesWindowHistoryForwardShortcut;
        // These owners are compared with no field of the conflict, so their refusals pass the
        // filter even while conflicts exist.
        case Kind::temporaryShortcut:
        case Kind::layoutCreator:
        case Kind::quickLayoutHold:
        case Kind::tidyUp: return false;
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers
    // that warn about unhandled enumerators can point here when a kind is added.
    return false;
}

// The repair of a refused shortcut by its owner; none for owners the user cannot edit in settings.
std::optional<AppHealthRepair> registrationRepair(const ShortcutRegistrationOwner& owner) {
    using Kind = ShortcutRegistrationOwner::Kind;
    switch (owner.kind()) {
        case Kind::appBinding:
        case Kind::destinationBinding:
        case Kind::shortcutGroup: return AppHealthRepair::reviewAppShortcuts;
        case Kind::cycleAppWindows:
        case Kind::cycleWorkspaceWindows:
        case Kind::windowHistoryBack:
        case Kind::windowHistoryForward: return AppHealthRepair::reviewShortcuts;
        case Kind::layoutCreator:
        case Kind::tidyUp: return AppHealthRepair::reviewLayoutShortcuts;
        // Without a repair makeAppHealthIssues skips the failure, so a refusal of these two kinds
        // never becomes an issue.
        case Kind::temporaryShortcut:
        case Kind::quickLayoutHold: return std::nullopt;
    }
    return std::nullopt;
}

// Every Hyper key issue gets the same ID, so going from `noKeyboard` to `physicalKeyHeld` changes
// the text and symbol but not the identity.
AppHealthIssue hyperKeyIssueWith(std::string title, std::string detail, std::string systemImage, AppHealthRepair repair,
                                 std::string repairTitle) {
    return AppHealthIssue{AppHealthIssueID::hyperKey(), std::move(title), std::move(detail), std::move(systemImage), repair,
                          std::move(repairTitle)};
}

}  // namespace

// The strings match the enumerators' spelling but are not tied to it: renaming an enumerator
// leaves its string as it was until that is changed too.
std::string_view rawValue(AppHealthRepair repair) {
    switch (repair) {
        case AppHealthRepair::openAccessibilitySettings: return "openAccessibilitySettings";
        case AppHealthRepair::reviewHyperKeySettings: return "reviewHyperKeySettings";
        case AppHealthRepair::reviewAppShortcuts: return "reviewAppShortcuts";
        case AppHealthRepair::reviewShortcuts: return "reviewShortcuts";
        case AppHealthRepair::reviewLayoutShortcuts: return "reviewLayoutShortcuts";
        case AppHealthRepair::retryHyperKey: return "retryHyperKey";
        case AppHealthRepair::retryShortcutRegistration: return "retryShortcutRegistration";
    }
    return "";
}

std::vector<ShortcutRegistrationFailure> reportableRegistrationFailures(
    const std::vector<ShortcutRegistrationFailure>& failures, const std::vector<ShortcutConflict>& conflicts) {
    std::vector<ShortcutRegistrationFailure> reportable;
    for (const auto& failure : failures) {
        // One conflict with the owner is enough to drop the failure. With refusals for bindings A
        // and B and a single conflict that holds only A's ID, the result is B's failure; with no
        // conflicts, all failures stay.
        const bool conflicted = std::any_of(conflicts.begin(), conflicts.end(), [&](const ShortcutConflict& conflict) {
            return takesPartInConflict(failure.owner, conflict);
        });
        if (!conflicted) reportable.push_back(failure);
    }
    return reportable;
}

std::optional<AppHealthIssue> hyperKeyIssue(CapsLockHyperKeyStatus status) {
    constexpr const char* warning = "exclamationmark.triangle.fill";
    switch (status) {
        case CapsLockHyperKeyStatus::active:
        // A missing permission gets no Hyper key issue, as makeAppHealthIssues reports the
        // Accessibility status by itself.
        case CapsLockHyperKeyStatus::permissionRequired: return std::nullopt;
        // `disabled` counts as a failure because makeAppHealthIssues asks only while the setting
        // is on: the key is wanted but not running.
        case CapsLockHyperKeyStatus::disabled:
        case CapsLockHyperKeyStatus::unavailable:
            return hyperKeyIssueWith("Built-in Hyper Key Is Unavailable", "Torvane could not start its built-in Hyper key.",
                                     warning, AppHealthRepair::retryHyperKey, "Retry");
        // The remap belongs to something else, so this case leads to the settings instead of
        // offering a retry.
        case CapsLockHyperKeyStatus::conflictingRemap:
            return hyperKeyIssueWith("Physical Hyper Key Is Already Remapped",
                                     "Another keyboard remap owns the selected physical key.", warning,
                                     AppHealthRepair::reviewHyperKeySettings, "Review");
        case CapsLockHyperKeyStatus::noKeyboard:
            return hyperKeyIssueWith("No Keyboard Available for the Hyper Key",
                                     "Torvane could not find a keyboard service to configure.", warning,
                                     AppHealthRepair::retryHyperKey, "Retry");
        case CapsLockHyperKeyStatus::physicalKeyHeld:
            return hyperKeyIssueWith("Release the Physical Hyper Key",
                                     "Release the selected key, then reset the built-in Hyper key again.",
                                     "hand.raised.fill", AppHealthRepair::retryHyperKey, "Reset Again");
    }
    return std::nullopt;
}

// For example, with the setting on, `noKeyboard`, no permission, and refusals for an app binding
// and a temporary shortcut, the list has three issues: Hyper key, Accessibility, app binding. The
// temporary shortcut has no repair and is left out.
std::vector<AppHealthIssue> makeAppHealthIssues(const AppHealthState& state) {
    std::vector<AppHealthIssue> issues;
    // With the setting off the controller's status is ignored, so a `disabled` controller raises
    // no issue.
    if (state.isBuiltInHyperKeyEnabled) {
        if (auto issue = hyperKeyIssue(state.hyperKeyStatus)) issues.push_back(std::move(*issue));
    }
    if (state.accessibilityStatus != PermissionStatus::granted) {
        // The detail names the Hyper key as lost only if the user has turned it on.
        issues.push_back(AppHealthIssue{
            AppHealthIssueID::accessibility(), "Accessibility Needed",
            state.isBuiltInHyperKeyEnabled
                ? "Accessibility is off. The built-in Hyper key, window switching, and Layout are unavailable."
                : "Accessibility is off. App launching still works, but window switching and Layout are unavailable.",
            "hand.raised.fill", AppHealthRepair::openAccessibilitySettings, "Open Settings"});
    }
    for (const auto& failure : state.registrationFailures) {
        const auto repair = registrationRepair(failure.owner);
        if (!repair) continue;
        issues.push_back(AppHealthIssue{AppHealthIssueID::shortcutRegistration(failure.owner),
                                        fmt::format("{}: {} could not be registered", failure.label,
                                                    failure.shortcutDisplayText),
                                        "The desktop rejected this shortcut. Choose another key, then try again.",
                                        "exclamationmark.triangle.fill", *repair, "Review"});
    }
    return issues;
}

}  // namespace torvane
