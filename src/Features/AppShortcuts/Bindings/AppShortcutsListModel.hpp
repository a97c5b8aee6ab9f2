#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Features/AppShortcuts/Bindings/AppShortcutBindingLookup.hpp"
#include "Foundation/Uuid.hpp"
#include "Platform/Applications/InstalledAppSnapshot.hpp"
#include "Platform/Hotkeys/ShortcutRegistrationFailure.hpp"
#include "Settings/AppShortcutGroup.hpp"
#include "Settings/RawValueEnum.hpp"
#include "Settings/ShortcutConflict.hpp"
#include "Settings/ShortcutModifierSet.hpp"
#include "Settings/ShortcutNaming.hpp"

namespace torvane {

// The values behind the Apps page's list, recomputed from their sources at every evaluation:
// the listed apps in name order, each with its shortcut, its conflict and refusal marks and the
// shortcut groups that hold it; the filter and the search applied; counts and the VoiceOver limit.
// Nothing is stored. Pure.

// Which rows the list shows; the page starts with `all`.
enum class AppShortcutListFilter { all, assigned, conflicts, unavailable };

constexpr std::string_view rawValue(AppShortcutListFilter filter) {
    switch (filter) {
        case AppShortcutListFilter::all: return "all";
        case AppShortcutListFilter::assigned: return "assigned";
        case AppShortcutListFilter::conflicts: return "conflicts";
        case AppShortcutListFilter::unavailable: return "unavailable";
    }
    return "all";
}
template <>
struct EnumCases<AppShortcutListFilter> {
    static constexpr std::array all{AppShortcutListFilter::all, AppShortcutListFilter::assigned,
                                    AppShortcutListFilter::conflicts, AppShortcutListFilter::unavailable};
};

// One app's place in a shortcut group: its zero-based index among the group's members.
struct ShortcutGroupMembership {
    AppShortcutGroup group{};
    std::int64_t position = 0;

    bool operator==(const ShortcutGroupMembership&) const = default;

    // "Work, position 2 of 3, shortcut ⌘⌃⌥G", or "..., shortcut No shortcut assigned".
    std::string accessibilityLabel(const ShortcutModifierSet& modifiers, const ShortcutNaming& naming) const;
};

// How many rows VoiceOver is given: 80 while a search or filter narrows the list, else 20.
struct AppShortcutAccessibilityPolicy {
    std::int64_t rowCount = 0;
    bool isNarrowed = false;

    bool operator==(const AppShortcutAccessibilityPolicy&) const = default;

    std::int64_t limit() const;
    std::int64_t hiddenCount() const;
    // What VoiceOver reads after the rows it is given; nothing when none is hidden.
    std::optional<std::string> limitNotice() const;
};

// One row of the list: a listed app, or one more binding of an app above it.
struct AppShortcutRowModel {
    InstalledAppSnapshot app{};
    std::optional<AppBinding> binding{};
    bool isConflicting = false;
    bool hasRegistrationFailure = false;
    std::vector<ShortcutGroupMembership> memberships{};
    // Zero-based position among the rows shown.
    std::int64_t accessibilityIndex = 0;
    // A further binding of the app of the row before it. It is registered as a hot key like the
    // app's own, so it is shown (marked) where it can be removed rather than working unseen.
    bool isDuplicateBinding = false;
    // What tells the app apart from another listed app of the same name (its identifier, else its
    // location), shown under its name; nothing when its name is its own.
    std::optional<std::string> distinguishingDetail{};

    bool operator==(const AppShortcutRowModel&) const = default;

    // The key of the row in keyed lists: the app's id, and for a further binding also the
    // binding's id, so no two rows share one.
    std::string id() const;
};

struct AppShortcutsViewData {
    std::vector<AppShortcutRowModel> rows{};
    AppShortcutAccessibilityPolicy accessibilityPolicy{};
    // Of every listed row, before filter and search.
    std::int64_t conflictingAppShortcutCount = 0;
    std::int64_t unavailableAppShortcutCount = 0;
    std::set<Uuid> conflictingGroupIDs{};
    std::set<Uuid> failedGroupIDs{};

    bool operator==(const AppShortcutsViewData&) const = default;
};

// The installed apps and, for each app shortcut of an app that is not installed, one entry of its
// own, in app name order. Bindings that name one app give it one entry, made from the first of
// them in display order.
std::vector<InstalledAppSnapshot> listedApps(const std::vector<InstalledAppSnapshot>& installed,
                                             const std::vector<AppBinding>& bindings);

// Whether the app is the member at this place of a group.
bool isShortcutGroupMember(const AppIdentity& member, const InstalledAppSnapshot& app);
// The app's places in the groups (in the given order), one per group that holds it.
std::vector<ShortcutGroupMembership> shortcutGroupMemberships(const InstalledAppSnapshot& app,
                                                              const std::vector<AppShortcutGroup>& groups);

// The failures the Apps page shows: those of app bindings and shortcut groups, in order.
std::vector<ShortcutRegistrationFailure> appShortcutRegistrationFailures(
    const std::vector<ShortcutRegistrationFailure>& failures);

// One row per listed app (in listed order), each followed by a row per further binding of it.
std::vector<AppShortcutRowModel> makeAppShortcutRows(const std::vector<InstalledAppSnapshot>& listedApps,
                                                     const std::vector<AppBinding>& bindings,
                                                     const std::vector<AppShortcutGroup>& groups,
                                                     const std::set<Uuid>& conflictingBindingIDs,
                                                     const std::set<Uuid>& failedBindingIDs);

bool passesFilter(const AppShortcutRowModel& row, AppShortcutListFilter filter);

// The rows that match the search text, best first; all rows unchanged when it is blank.
std::vector<AppShortcutRowModel> searchedAppShortcutRows(std::vector<AppShortcutRowModel> rows,
                                                         std::string_view searchText);

struct AppShortcutsListInputs {
    std::vector<InstalledAppSnapshot> listedApps{};
    std::vector<AppBinding> bindings{};
    std::vector<AppShortcutGroup> shortcutGroups{};
    std::vector<ShortcutConflict> conflicts{};
    // The health center's registration failures (conflicting owners already left out).
    std::vector<ShortcutRegistrationFailure> registrationFailures{};
    std::string searchText{};
    AppShortcutListFilter filter = AppShortcutListFilter::all;
};

AppShortcutsViewData makeAppShortcutsViewData(const AppShortcutsListInputs& inputs);

// --- Texts ---

// "All", "Assigned", "Conflicts (2)", "Unavailable": a count is shown only from 1 up.
std::string filterTitle(AppShortcutListFilter filter, std::int64_t conflictingCount, std::int64_t unavailableCount);
// What the list says when it has no rows, by filter and by whether a search text is typed.
std::string emptyAppsMessage(AppShortcutListFilter filter, std::string_view searchText);
// The orange caption under a row's name: "Key unavailable", "Shortcut conflict", "Duplicate
// shortcut", or nothing.
std::optional<std::string> rowStatusText(const AppShortcutRowModel& row);
// A group's shortcut as a row shows it, or "No shortcut assigned".
std::string shortcutGroupShortcutText(const AppShortcutGroup& group, const ShortcutModifierSet& modifiers,
                                      const ShortcutNaming& naming);
// "Shortcut Groups (3)".
std::string shortcutGroupsMenuTitle(std::size_t count);
// "Work · ⌘⌃⌥G".
std::string shortcutGroupMenuEntryTitle(const AppShortcutGroup& group, const ShortcutModifierSet& modifiers,
                                        const ShortcutNaming& naming);

}  // namespace torvane
