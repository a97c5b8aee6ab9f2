#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Accessibility/PermissionStatus.hpp"
#include "Platform/Hotkeys/CapsLockHyperKeyStatus.hpp"
#include "Platform/Hotkeys/ShortcutRegistrationFailure.hpp"
#include "Settings/ShortcutConflict.hpp"

namespace torvane {

// The one repair each health issue offers, in this order.
enum class AppHealthRepair {
    openAccessibilitySettings,
    reviewHyperKeySettings,
    reviewAppShortcuts,
    reviewShortcuts,
    reviewLayoutShortcuts,
    retryHyperKey,
    retryShortcutRegistration,
};

// "openAccessibilitySettings", ...
std::string_view rawValue(AppHealthRepair repair);

// Which problem an issue is about; a refused shortcut is told apart by its owner.
struct AppHealthIssueID {
    enum class Kind { shortcutRegistration, hyperKey, accessibility };

    Kind kind = Kind::accessibility;
    std::optional<ShortcutRegistrationOwner> owner{};

    bool operator==(const AppHealthIssueID&) const = default;

    static AppHealthIssueID shortcutRegistration(ShortcutRegistrationOwner owner) {
        return {Kind::shortcutRegistration, std::move(owner)};
    }
    static AppHealthIssueID hyperKey() { return {Kind::hyperKey, std::nullopt}; }
    static AppHealthIssueID accessibility() { return {Kind::accessibility, std::nullopt}; }
};

// One thing that keeps the program from working fully, with its repair.
struct AppHealthIssue {
    AppHealthIssueID id;
    std::string title;
    std::string detail;
    // The system symbol's name.
    std::string systemImage;
    AppHealthRepair repair = AppHealthRepair::openAccessibilitySettings;
    std::string repairTitle;

    bool operator==(const AppHealthIssue&) const = default;
};

// The inputs of one evaluation.
struct AppHealthState {
    PermissionStatus accessibilityStatus = PermissionStatus::granted;
    // The settings' `usesInternalHyperKey`.
    bool isBuiltInHyperKeyEnabled = false;
    CapsLockHyperKeyStatus hyperKeyStatus = CapsLockHyperKeyStatus::disabled;
    // The reportable failures of the last registration pass, in the pass's order.
    std::vector<ShortcutRegistrationFailure> registrationFailures{};

    bool operator==(const AppHealthState&) const = default;
};

// The failures whose owner takes part in no conflict: a conflict is already shown where the user
// edits the shortcut, so its refusal is not reported twice. Order is kept.
std::vector<ShortcutRegistrationFailure> reportableRegistrationFailures(
    const std::vector<ShortcutRegistrationFailure>& failures, const std::vector<ShortcutConflict>& conflicts);

// The Hyper key's issue for a controller status, or none.
std::optional<AppHealthIssue> hyperKeyIssue(CapsLockHyperKeyStatus status);

// The issues of a state, in order: the Hyper key's (when the built-in Hyper key is on), the
// Accessibility issue, then one per refused shortcut. No side effects.
std::vector<AppHealthIssue> makeAppHealthIssues(const AppHealthState& state);

}  // namespace torvane
