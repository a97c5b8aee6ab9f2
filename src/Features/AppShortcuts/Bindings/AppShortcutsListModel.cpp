/*
 * Builds the rows, marks, counts and spoken texts of the Apps page from apps, bindings, groups,
 * conflicts and registration failures. `makeAppShortcutsViewData` ties the steps together: it
 * gathers the marked ids, has a row built for each listed app and further binding, counts the
 * marks, filters, searches, and only then numbers the rows. The functions share no state, so what
 * matters is that order: counts come from the unfiltered rows, while positions and the VoiceOver
 * limit come from the final ones. App identity is decided by location first where one is known,
 * then by bundle identifier, and by name only when neither side has an identifier.
 */
#include "Features/AppShortcuts/Bindings/AppShortcutsListModel.hpp"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <utility>

#include "Features/AppShortcuts/Bindings/AppShortcutSearch.hpp"
#include "Foundation/Localization.hpp"
#include "Foundation/Text.hpp"
#include "Settings/ShortcutDisplayOrder.hpp"

namespace torvane {
namespace {

// Wrapping the URL in an identity without identifier or name lets two locations be compared by the
// key `AppIdentity` builds, not by their raw URLs.
std::string standardizedLocationKey(const FileURL& url) { return AppIdentity{.bundleIdentifier = std::nullopt, .bundleURL = url, .fallbackName = {}}.identityKey(); }

// The entry of a binding whose app is not installed.
InstalledAppSnapshot missingAppSnapshot(const AppBinding& binding) {
    // The identity flag is set exactly when the binding carries a location, so
    // `isShortcutGroupMember` will not match such an entry by identifier or name.
    return InstalledAppSnapshot{
        .localizedName = binding.app.fallbackName,
        .bundleIdentifier = binding.app.bundleIdentifier,
        .bundleURL = binding.app.bundleURL,
        .usesBundleURLForIdentity = binding.app.bundleURL.has_value(),
    };
}

}  // namespace

std::string ShortcutGroupMembership::accessibilityLabel(const ShortcutModifierSet& modifiers, const ShortcutNaming& naming) const {
    // `position` counts from zero, so index 1 is spoken as position 2.
    return localizedFormat("%@, position %@ of %@, shortcut %@",
                           {group.displayName(), std::to_string(position + 1), std::to_string(group.members.size()),
                            shortcutGroupShortcutText(group, modifiers, naming)});
}

// The row count caps the limit: without narrowing, 12 rows give 12 and 50 give 20; narrowed, 50
// rows give 50.
std::int64_t AppShortcutAccessibilityPolicy::limit() const { return std::min<std::int64_t>(isNarrowed ? 80 : 20, rowCount); }

// 50 rows without narrowing leave 30 hidden; narrowed, they leave none.
std::int64_t AppShortcutAccessibilityPolicy::hiddenCount() const { return std::max<std::int64_t>(0, rowCount - limit()); }

std::optional<std::string> AppShortcutAccessibilityPolicy::limitNotice() const {
    const std::int64_t hidden = hiddenCount();
    if (hidden <= 0) return std::nullopt;
    const std::string shown = std::to_string(limit());
    if (isNarrowed) {
        // One hidden row has a sentence of its own because the noun changes with the number. 81
        // narrowed rows reach it, 82 take the plural below.
        if (hidden == 1) {
            return localizedFormat("VoiceOver is showing the first %@ matching apps. Narrow the search to reveal 1 more app.", {shown});
        }
        return localizedFormat("VoiceOver is showing the first %@ matching apps. Narrow the search to reveal %@ more apps.",
                               {shown, std::to_string(hidden)});
    }
    if (hidden == 1) {
        return localizedFormat(
            "VoiceOver is showing the first %@ apps to keep this list manageable. Search apps or use filters to reveal 1 more app.",
            {shown});
    }
    return localizedFormat(
        "VoiceOver is showing the first %@ apps to keep this list manageable. Search apps or use filters to reveal %@ more apps.",
        {shown, std::to_string(hidden)});
}

// The first row of an app keeps the bare app id whether or not it has a binding, so its key does
// not change when a shortcut is added or removed.
std::string AppShortcutRowModel::id() const {
    if (isDuplicateBinding && binding) return app.id() + "#binding:" + binding->id.text();
    return app.id();
}

std::vector<InstalledAppSnapshot> listedApps(const std::vector<InstalledAppSnapshot>& installed,
                                             const std::vector<AppBinding>& bindings) {
    // Holds the ids of installed apps and the identity keys of bindings side by side. The
    // duplicate check below relies on `id()` and `identityKey()` giving the same text for the same
    // app.
    std::unordered_set<std::string> listedKeys;
    std::unordered_set<std::string> installedBundleIdentifiers;
    for (const auto& app : installed) {
        listedKeys.insert(app.id());
        // Apps identified by their location are left out, so a binding that has only an identifier
        // is not taken as met by such a copy.
        if (!app.usesBundleURLForIdentity && app.bundleIdentifier) installedBundleIdentifiers.insert(*app.bundleIdentifier);
    }
    std::vector<InstalledAppSnapshot> apps = installed;
    // Display order decides which of several bindings for one missing app supplies the entry's
    // name.
    for (const AppBinding* binding : inDisplayOrder(bindings)) {
        const AppIdentity& app = binding->app;
        // A binding without a location is met by an installed app with its identifier. One with a
        // location goes on to the key check, even if that identifier is installed.
        if (!app.bundleURL && app.bundleIdentifier && installedBundleIdentifiers.contains(*app.bundleIdentifier)) continue;
        // One entry per identity: a second binding for the same missing app shows under the first.
        if (!listedKeys.insert(app.identityKey()).second) continue;
        apps.push_back(missingAppSnapshot(*binding));
    }
    // Missing apps were appended at the end, so the whole list is sorted again to put them among
    // the installed ones.
    sortInAppNameOrder(apps);
    return apps;
}

bool isShortcutGroupMember(const AppIdentity& member, const InstalledAppSnapshot& app) {
    // A member with a location is matched by location alone; an equal identifier or name does not
    // help it.
    if (member.bundleURL) {
        return app.bundleURL && standardizedLocationKey(*app.bundleURL) == standardizedLocationKey(*member.bundleURL);
    }
    // The reverse also holds: a member without a location never matches an app identified by its
    // location.
    if (app.usesBundleURLForIdentity) return false;
    // Names decide only when neither side has an identifier. If just one side has one, the line
    // below yields no match.
    if (!member.bundleIdentifier && !app.bundleIdentifier) return app.localizedName == member.fallbackName;
    return member.bundleIdentifier && app.bundleIdentifier && *member.bundleIdentifier == *app.bundleIdentifier;
}

std::vector<ShortcutGroupMembership> shortcutGroupMemberships(const InstalledAppSnapshot& app,
                                                              const std::vector<AppShortcutGroup>& groups) {
    std::vector<ShortcutGroupMembership> memberships;
    for (const auto& group : groups) {
        // The search stops at the first match, so an app that appears twice in a group gets one
        // membership, at the lower position.
        const auto member = std::ranges::find_if(group.members, [&](const AppIdentity& m) { return isShortcutGroupMember(m, app); });
        if (member != group.members.end()) {
            memberships.push_back({group, static_cast<std::int64_t>(member - group.members.begin())});
        }
    }
    return memberships;
}

std::vector<ShortcutRegistrationFailure> appShortcutRegistrationFailures(
    const std::vector<ShortcutRegistrationFailure>& failures) {
    std::vector<ShortcutRegistrationFailure> kept;
    for (const auto& failure : failures) {
        const auto kind = failure.owner.kind();
        if (kind == ShortcutRegistrationOwner::Kind::appBinding || kind == ShortcutRegistrationOwner::Kind::shortcutGroup) {
            kept.push_back(failure);
        }
    }
    return kept;
}

std::vector<AppShortcutRowModel> makeAppShortcutRows(const std::vector<InstalledAppSnapshot>& listedApps,
                                                     const std::vector<AppBinding>& bindings,
                                                     const std::vector<AppShortcutGroup>& groups,
                                                     const std::set<Uuid>& conflictingBindingIDs,
                                                     const std::set<Uuid>& failedBindingIDs) {
    // Copies are sorted, which leaves the caller's vectors as they were. The lookup is built from
    // the sorted bindings, and the sorted groups set the order of each row's memberships.
    auto ordered = bindings;
    sortAppBindingsByDisplayOrder(ordered);
    const AppShortcutBindingLookup lookup(ordered);
    auto orderedGroups = groups;
    sortShortcutGroupsByDisplayOrder(orderedGroups);

    // Two entries may share a name ("Calculator", "XTerm"): their rows then say which is which.
    std::map<std::string_view, int> nameCounts;
    // The keys are views into the names in `listedApps`, so those strings must stay unchanged
    // while the map is in use.
    for (const auto& app : listedApps) ++nameCounts[app.localizedName];
    const auto detailOf = [&](const InstalledAppSnapshot& app) -> std::optional<std::string> {
        // A name used once needs no detail. For a shared name a blank identifier counts as none
        // and the path is tried; with neither, the rows stay without a detail.
        if (nameCounts[app.localizedName] < 2) return std::nullopt;
        if (app.bundleIdentifier && !trimmed(*app.bundleIdentifier).empty()) return *app.bundleIdentifier;
        if (app.bundleURL) return app.bundleURL->path().generic_string();
        return std::nullopt;
    };

    std::vector<AppShortcutRowModel> rows;
    rows.reserve(listedApps.size());
    const auto rowFor = [&](const InstalledAppSnapshot& app, std::optional<AppBinding> binding) {
        AppShortcutRowModel row{.app = app, .binding = std::move(binding)};
        row.distinguishingDetail = detailOf(app);
        if (row.binding) {
            row.isConflicting = conflictingBindingIDs.contains(row.binding->id);
            row.hasRegistrationFailure = failedBindingIDs.contains(row.binding->id);
        }
        // Reads the current size of `rows`, so each row must be pushed before the next is made.
        // The number is provisional: `makeAppShortcutsViewData` assigns it anew after filtering.
        row.accessibilityIndex = static_cast<std::int64_t>(rows.size());
        return row;
    };
    for (const auto& app : listedApps) {
        auto appBindings = lookup.bindings(app);
        // An app without a binding still gets a row. With three bindings, the first goes here and
        // the loop below adds two marked rows.
        auto row = rowFor(app, appBindings.empty() ? std::nullopt : std::optional<AppBinding>(appBindings.front()));
        row.memberships = shortcutGroupMemberships(app, orderedGroups);
        rows.push_back(std::move(row));
        for (std::size_t index = 1; index < appBindings.size(); ++index) {
            auto duplicate = rowFor(app, std::move(appBindings[index]));
            // Further rows get no memberships, so an app's groups appear only on its first row.
            duplicate.isDuplicateBinding = true;
            rows.push_back(std::move(duplicate));
        }
    }
    return rows;
}

bool passesFilter(const AppShortcutRowModel& row, AppShortcutListFilter filter) {
    switch (filter) {
        case AppShortcutListFilter::all: return true;
        case AppShortcutListFilter::assigned:
            // A row without a binding also counts as assigned when a group holding the app has a
            // key; a group without one does not count.
            return row.binding.has_value() ||
                   std::ranges::any_of(row.memberships, [](const auto& m) { return m.group.keyBinding.has_value(); });
        case AppShortcutListFilter::conflicts: return row.isConflicting;
        case AppShortcutListFilter::unavailable: return row.hasRegistrationFailure;
    }
    // Reached only when `filter` holds none of the listed values; the row is then kept.
    return true;
}

std::vector<AppShortcutRowModel> searchedAppShortcutRows(std::vector<AppShortcutRowModel> rows, std::string_view searchText) {
    // Also keeps the precondition of `AppShortcutSearch`, which expects text that is not blank.
    if (trimmed(searchText).empty()) return rows;
    const AppShortcutSearch search(searchText);
    // Scores beside row indices are sorted, not the rows: a row model is large, and moving rows
    // around a sort of thousands costs more than the comparisons. Equal rows keep their order.
    std::vector<std::pair<AppShortcutSearch::Score, std::size_t>> scored;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // The score depends on the app alone, so further bindings score the same as their app's
        // first row.
        if (auto score = search.score(rows[index].app)) scored.emplace_back(*score, index);
    }
    std::ranges::sort(scored, [&rows](const auto& a, const auto& b) {
        if (const int order = compareSearchResultOrder(rows[a.second].app, a.first, rows[b.second].app, b.first);
            order != 0) {
            return order < 0;
        }
        // `std::ranges::sort` is not stable, so the index settles ties. This keeps further
        // bindings behind the first row of their app.
        return a.second < b.second;
    });
    std::vector<AppShortcutRowModel> result;
    result.reserve(scored.size());
    // Rows may be moved out only after the sort, whose comparison reads them. Each index occurs
    // once, so no row is moved twice.
    for (const auto& [score, index] : scored) result.push_back(std::move(rows[index]));
    return result;
}

AppShortcutsViewData makeAppShortcutsViewData(const AppShortcutsListInputs& inputs) {
    AppShortcutsViewData data;
    std::set<Uuid> conflictingBindingIDs;
    for (const auto& conflict : inputs.conflicts) {
        // Sets merge repeats: a binding named in two conflicts still marks its row once.
        conflictingBindingIDs.insert(conflict.bindingIDs.begin(), conflict.bindingIDs.end());
        data.conflictingGroupIDs.insert(conflict.groupIDs.begin(), conflict.groupIDs.end());
    }
    std::set<Uuid> failedBindingIDs;
    for (const auto& failure : appShortcutRegistrationFailures(inputs.registrationFailures)) {
        // A failure whose owner has no id cannot be tied to a binding or group.
        if (!failure.owner.id()) continue;
        if (failure.owner.kind() == ShortcutRegistrationOwner::Kind::appBinding) failedBindingIDs.insert(*failure.owner.id());
        if (failure.owner.kind() == ShortcutRegistrationOwner::Kind::shortcutGroup) data.failedGroupIDs.insert(*failure.owner.id());
    }

    const auto all = makeAppShortcutRows(inputs.listedApps, inputs.bindings, inputs.shortcutGroups, conflictingBindingIDs,
                                         failedBindingIDs);
    std::vector<AppShortcutRowModel> filtered;
    for (const auto& row : all) {
        // Counted before the filter, so the numbers do not change with the chosen filter or the
        // search text.
        data.conflictingAppShortcutCount += row.isConflicting ? 1 : 0;
        data.unavailableAppShortcutCount += row.hasRegistrationFailure ? 1 : 0;
        if (passesFilter(row, inputs.filter)) filtered.push_back(row);
    }
    data.rows = searchedAppShortcutRows(std::move(filtered), inputs.searchText);
    for (std::size_t index = 0; index < data.rows.size(); ++index) {
        // Filtering leaves gaps and searching reorders: rows numbered 5, 0 and 3 become 0, 1 and
        // 2.
        data.rows[index].accessibilityIndex = static_cast<std::int64_t>(index);
    }
    data.accessibilityPolicy = {
        .rowCount = static_cast<std::int64_t>(data.rows.size()),
        .isNarrowed = !trimmed(inputs.searchText).empty() || inputs.filter != AppShortcutListFilter::all,
    };
    return data;
}

std::string filterTitle(AppShortcutListFilter filter, std::int64_t conflictingCount, std::int64_t unavailableCount) {
    const auto withCount = [](std::string_view title, std::int64_t count) {
        // The title is localized before the count is added, so the lookup key never contains a
        // number.
        std::string text = localized(title);
        if (count >= 1) text += " (" + std::to_string(count) + ")";
        return text;
    };
    switch (filter) {
        case AppShortcutListFilter::all: return localized("All");
        case AppShortcutListFilter::assigned: return localized("Assigned");
        case AppShortcutListFilter::conflicts: return withCount("Conflicts", conflictingCount);
        case AppShortcutListFilter::unavailable: return withCount("Unavailable", unavailableCount);
    }
    return {};
}

std::string emptyAppsMessage(AppShortcutListFilter filter, std::string_view searchText) {
    const bool isSearching = !trimmed(searchText).empty();
    switch (filter) {
        case AppShortcutListFilter::all: return localized("No apps match your search");
        case AppShortcutListFilter::assigned:
            return localized(isSearching ? "No assigned app shortcuts match your search." : "No assigned app shortcuts.");
        case AppShortcutListFilter::conflicts:
            return localized(isSearching ? "No conflicting shortcuts match your search." : "No conflicting shortcuts.");
        case AppShortcutListFilter::unavailable:
            return localized(isSearching ? "No unavailable app shortcuts match your search." : "No unavailable app shortcuts.");
    }
    return {};
}

std::optional<std::string> rowStatusText(const AppShortcutRowModel& row) {
    // The order of the tests is the priority: a duplicate row whose key was also refused reads
    // "Key unavailable".
    if (row.hasRegistrationFailure) return localized("Key unavailable");
    if (row.isConflicting) return localized("Shortcut conflict");
    if (row.isDuplicateBinding) return localized("Duplicate shortcut");
    return std::nullopt;
}

std::string shortcutGroupShortcutText(const AppShortcutGroup& group, const ShortcutModifierSet& modifiers,
                                      const ShortcutNaming& naming) {
    // The spoken label and the menu entry both take their shortcut text from here, so a group
    // without a key reads the same in both.
    if (!group.keyBinding) return localized("No shortcut assigned");
    return naming.text(modifiers, group.shortcutLayer, *group.keyBinding);
}

std::string shortcutGroupsMenuTitle(std::size_t count) {
    return localizedFormat("Shortcut Groups (%@)", {std::to_string(count)});
}

std::string shortcutGroupMenuEntryTitle(const AppShortcutGroup& group, const ShortcutModifierSet& modifiers,
                                        const ShortcutNaming& naming) {
    return localizedFormat("%@ \u00B7 %@", {group.displayName(), shortcutGroupShortcutText(group, modifiers, naming)});
}

}  // namespace torvane
