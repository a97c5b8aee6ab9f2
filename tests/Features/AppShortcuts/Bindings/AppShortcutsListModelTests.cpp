/*
 * Checks the path from installed apps, bindings and groups to the rows and texts of the app
 * shortcuts list. Installed apps are first merged with the apps that bindings name but that are
 * not installed; rows are then made from that list, given their bindings, group memberships and
 * marks, and finally filtered, searched and numbered. Identity is the thread through these steps:
 * an app may be known by bundle identifier, by location or by name, and each step must agree on
 * which binding belongs to which app. The closing tests cover the limit on rows for VoiceOver and
 * the wording of titles, messages and group labels.
 */
#include "Features/AppShortcuts/Bindings/AppShortcutsListModel.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AppShortcutsListTestSupport.hpp"

namespace torvane::app_shortcuts_list_model_tests {
namespace {

using testing::binding;
using testing::group;
using testing::identity;
using testing::installed;
using testing::uuid;

// "@url" marks an app identified by its location, which tells two entries of the same name apart
// in the expected lists.
std::vector<std::string> namesOf(const std::vector<InstalledAppSnapshot>& apps) {
    std::vector<std::string> names;
    for (const auto& app : apps) names.push_back(app.localizedName + (app.usesBundleURLForIdentity ? "@url" : ""));
    return names;
}

// Each row as "name:key", "name:-" without a shortcut, "+" in front of a further binding's row.
std::vector<std::string> rowsOf(const std::vector<AppShortcutRowModel>& rows) {
    std::vector<std::string> list;
    for (const auto& row : rows) {
        list.push_back((row.isDuplicateBinding ? "+" : "") + row.app.localizedName + ":" +
                       (row.binding ? row.binding->keyBinding.key : "-"));
    }
    return list;
}

// The expected number is the n given to uuid(n) for the binding, and an empty value means that the
// app shows no binding.
struct LookupCase {
    std::string label;
    InstalledAppSnapshot app;
    std::vector<AppBinding> bindings;
    std::optional<int> expected;
};

class AppShortcutBindingLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(AppShortcutBindingLookupTest, FindsTheBindingTheAppShows) {
    const auto& c = GetParam();
    // The lookup is a temporary that is gone after this statement, so the entry it returns must
    // not refer to data held inside the lookup.
    const auto entry = AppShortcutBindingLookup(c.bindings).entry(c.app);
    if (!c.expected) {
        EXPECT_FALSE(entry);
    } else {
        // Stops the test here when there is no entry, because the next line dereferences it.
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->binding.id, uuid(*c.expected));
    }
}

// A location is compared as a cleaned path, so "/Apps/./Mail.app" finds the binding for
// "/Apps/Mail.app". A binding with just an identifier does not serve a copy known by its location,
// even when the identifiers are equal. A binding with just a name serves apps without an
// identifier, including a copy known by location, but not "Tool" with the identifier "org.tool".
INSTANTIATE_TEST_SUITE_P(
    Cases, AppShortcutBindingLookupTest,
    ::testing::Values(
        LookupCase{"byIdentityKey", installed("Mail", "org.mail"), {binding(1, identity("Mail", "org.mail"), "M")}, 1},
        LookupCase{"byNameWithoutBundleIdentifier", installed("Tool", std::nullopt), {binding(1, identity("Tool", std::nullopt), "T")}, 1},
        LookupCase{"earliestInDisplayOrderWins", installed("Mail", "org.mail"),
                   {binding(1, identity("Mail", "org.mail"), "M", 0), binding(2, identity("Mail", "org.mail"), "N", 1)}, 1},
        LookupCase{"bundleBindingNotForLocationCopy", installed("Mail", "org.mail", "/Apps/Mail.app", true),
                   {binding(1, identity("Mail", "org.mail"), "M")}, std::nullopt},
        LookupCase{"locationBindingForBundleApp", installed("Mail", "org.mail", "/Apps/./Mail.app"),
                   {binding(1, identity("Mail", "org.mail", "/Apps/Mail.app"), "M")}, 1},
        LookupCase{"locationCopyWithoutIdentifierByName", installed("Tool", std::nullopt, "/x/Tool.app", true),
                   {binding(1, identity("Tool", std::nullopt), "T")}, 1},
        LookupCase{"bundleAppNotByName", installed("Tool", "org.tool"), {binding(1, identity("Tool", std::nullopt), "T")},
                   std::nullopt}),
    [](const auto& info) { return info.param.label; });

TEST(AppShortcutsListModelTest, ListsInstalledAppsAndTheAppsOfBindingsThatAreNotInstalled) {
    // Both Mail entries share name and identifier; the second is a copy known by its location and
    // must stay a separate entry.
    const std::vector<InstalledAppSnapshot> apps{installed("Mail", "org.mail"), installed("Mail", "org.mail", "/Old/Mail.app", true),
                                                 installed("Browser", "org.browser")};
    const std::vector<AppBinding> bindings{
        binding(1, identity("Ghost", "org.ghost"), "G", 2),                    // not installed: listed
        binding(2, identity("Browser", "org.browser"), "B", 0),                // installed: nothing
        binding(3, identity("Old Browser", "org.browser", "/Old/B.app"), "O", 1),  // by location: listed
        binding(4, identity("Mail", "org.mail"), "M", 3),                      // the copy by identifier is installed
    };
    // Three installed apps and two added ones, in name order. The app of binding 3 is added
    // although "org.browser" is installed, because the binding names a location that no installed
    // entry has.
    EXPECT_EQ(namesOf(listedApps(apps, bindings)),
              (std::vector<std::string>{"Browser", "Ghost", "Mail", "Mail@url", "Old Browser@url"}));
    EXPECT_TRUE(listedApps({}, {}).empty());
}

// Two bindings naming one app that is not installed used to give two entries with one identity,
// so a keyed list reused one row for the other.
TEST(AppShortcutsListModelTest, AnAppThatIsNotInstalledIsListedOnceHoweverManyBindingsNameIt) {
    // The binding given first has the later display order, 5 against 1, so taking the name from
    // the first element of the vector would give "Ghost" and fail.
    const std::vector<AppBinding> bindings{binding(1, identity("Ghost", "org.ghost"), "G", 5),
                                           binding(2, identity("Ghost Two", "org.ghost"), "H", 1)};
    const auto apps = listedApps({}, bindings);
    // Ends the test when the count is wrong, since front() on an empty vector is undefined.
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps.front().localizedName, "Ghost Two") << "made from the first binding in display order";

    const auto data = makeAppShortcutsViewData({.listedApps = apps, .bindings = bindings});
    // The binding with the lowest display order takes the app's main row and the other follows
    // with the "+" mark. Both rows carry the name of the single listed app.
    EXPECT_EQ(rowsOf(data.rows), (std::vector<std::string>{"Ghost Two:H", "+Ghost Two:G"}));
    std::set<std::string> ids;
    // insert() reports false for an id seen before, so a further binding's row needs an id
    // different from that of the app's main row.
    for (const auto& row : data.rows) EXPECT_TRUE(ids.insert(row.id()).second) << row.id();
}

// A second binding for one app is registered as a hot key too; it used to show nowhere.
TEST(AppShortcutsListModelTest, EveryBindingIsShownOnSomeRowWithFurtherBindingsMarked) {
    const std::vector<InstalledAppSnapshot> apps{installed("Mail", "org.mail"), installed("Tool", std::nullopt)};
    // The sets cover an app found by identifier, one found by name with its bindings out of
    // display order, and two apps that are not installed, one of them named by location. The
    // bindings of the last set all have display order 0, so ties must not lose a binding either.
    const std::vector<std::vector<AppBinding>> bindingSets{
        {binding(1, identity("Mail", "org.mail"), "M", 0), binding(2, identity("Mail", "org.mail"), "N", 1)},
        {binding(1, identity("Tool", std::nullopt), "T", 3), binding(2, identity("Tool", std::nullopt), "U", 2),
         binding(3, identity("Tool", std::nullopt), "V", 9)},
        {binding(1, identity("Ghost", "org.ghost"), "G"), binding(2, identity("Ghost", "org.ghost"), "H"),
         binding(3, identity("Old", "org.old", "/Old.app"), "O"), binding(4, identity("Old", "org.old", "/Old.app"), "P")},
    };
    for (const auto& bindings : bindingSets) {
        const auto rows = makeAppShortcutRows(listedApps(apps, bindings), bindings, {}, {}, {});
        std::set<Uuid> shown;
        for (const auto& row : rows) {
            if (row.binding) shown.insert(row.binding->id);
        }
        // The set holds each binding id once, so a smaller size means that some binding has no
        // row.
        EXPECT_EQ(shown.size(), bindings.size()) << ::testing::PrintToString(rowsOf(rows));
    }
    // Display orders 3, 2 and 9 for T, U and V make U the main row, then T and V as further ones.
    // Mail has no binding here and still keeps one row. The fourth argument marks binding 3, the
    // one for V, as conflicting.
    const auto rows = makeAppShortcutRows(apps, bindingSets[1], {}, {uuid(3)}, {});
    EXPECT_EQ(rowsOf(rows), (std::vector<std::string>{"Mail:-", "Tool:U", "+Tool:T", "+Tool:V"}));
    EXPECT_EQ(rowStatusText(rows[2]), "Duplicate shortcut");
    EXPECT_EQ(rowStatusText(rows[3]), "Shortcut conflict") << "a conflict is the stronger mark";
}

TEST(AppShortcutsListModelTest, GroupMembershipFollowsTheMembersRules) {
    const auto mail = installed("Mail", "org.mail");
    const auto mailCopy = installed("Mail", "org.mail", "/Old/Mail.app", true);
    const auto tool = installed("Tool", std::nullopt);
    // "Late" stands first in the vector but has the higher display order, so the two orders can be
    // told apart below.
    const std::vector<AppShortcutGroup> groups{
        group(1, "Late", {identity("Tool", std::nullopt), identity("Mail", "org.mail")}, "L", 5),
        group(2, "Early", {identity("Mail", "org.mail", "/Old/./Mail.app")}, std::nullopt, 1),
    };
    const auto positions = [&](const InstalledAppSnapshot& app) {
        std::vector<std::string> list;
        // The position counts from 0 within the group's members: Mail is the second member of
        // "Late", hence "Late#1".
        for (const auto& m : shortcutGroupMemberships(app, groups)) list.push_back(m.group.name + "#" + std::to_string(m.position));
        return list;
    };
    // This entry has no location, so the member of "Early", which names one, does not match it.
    EXPECT_EQ(positions(mail), (std::vector<std::string>{"Late#1"}));
    EXPECT_EQ(positions(mailCopy), (std::vector<std::string>{"Early#0"})) << "by location whatever the identity";
    EXPECT_EQ(positions(tool), (std::vector<std::string>{"Late#0"}));

    // Rows list memberships in the groups' display order.
    const auto rows = makeAppShortcutRows({installed("Mail", "org.mail", "/Old/Mail.app")}, {}, groups, {}, {});
    // This Mail has a location but is known by its identifier, so it belongs to both groups: to
    // "Late" by identifier and to "Early" by location. The size checks stop the test before the
    // vectors are indexed.
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].memberships.size(), 2u);
    EXPECT_EQ(rows[0].memberships[0].group.name, "Early");
}

// The rows are written in the form of rowsOf(), and isNarrowed is the flag expected in the
// accessibility policy.
struct ViewDataCase {
    std::string label;
    AppShortcutListFilter filter;
    std::string search;
    std::vector<std::string> rows;
    bool isNarrowed;
};

class AppShortcutsViewDataTest : public ::testing::TestWithParam<ViewDataCase> {
protected:
    // Six installed apps with overlapping marks. Safari and Mail conflict, Mail and Notes failed
    // to register, so Mail has both marks. Grouped and Loose have no binding of their own and
    // differ in whether their group has a key. The expected row lists and counts depend on this
    // mix, so a change here touches every case.
    static AppShortcutsListInputs inputs() {
        const std::vector<InstalledAppSnapshot> installedApps{
            installed("Safari", "com.apple.Safari"), installed("Mail", "com.apple.mail"), installed("Notes", "com.apple.Notes"),
            installed("Terminal", "com.apple.Terminal"), installed("Grouped", "org.grouped"), installed("Loose", "org.loose")};
        AppShortcutsListInputs in;
        in.bindings = {binding(1, identity("Safari", "com.apple.Safari"), "S"), binding(2, identity("Mail", "com.apple.mail"), "M"),
                       binding(3, identity("Notes", "com.apple.Notes"), "N")};
        in.shortcutGroups = {group(10, "With key", {identity("Grouped", "org.grouped")}, "G"),
                             group(11, "Without key", {identity("Loose", "org.loose")})};
        // The bindings must be set before this call, which reads them to add apps that are not
        // installed. Each binding here names an installed app, so the list stays at six.
        in.listedApps = listedApps(installedApps, in.bindings);
        in.conflicts = {testing::conflict({uuid(1), uuid(2)}, {uuid(10)})};
        // Five failures, but two belong to app bindings, which is why the unavailable count is 2.
        // The others have a group, a destination and the window cycling as owners and must not be
        // counted as app shortcuts.
        in.registrationFailures = {
            testing::failure(ShortcutRegistrationOwner::appBinding(uuid(2))),
            testing::failure(ShortcutRegistrationOwner::appBinding(uuid(3))),
            testing::failure(ShortcutRegistrationOwner::shortcutGroup(uuid(11))),
            testing::failure(ShortcutRegistrationOwner::destinationBinding(uuid(20))),
            testing::failure(ShortcutRegistrationOwner::cycleAppWindows()),
        };
        return in;
    }
};

// The two counts and the two sets of group ids have the same expected values in each case, even
// where no row is left, so they must come from the inputs before filter and search are applied.
TEST_P(AppShortcutsViewDataTest, FiltersSearchesAndNumbersTheRowsWhileTheCountsStay) {
    const auto& c = GetParam();
    auto in = inputs();
    in.filter = c.filter;
    in.searchText = c.search;
    const auto data = makeAppShortcutsViewData(in);

    EXPECT_EQ(rowsOf(data.rows), c.rows);
    // The index follows the position after narrowing: Notes has 3 in the full list but 1 under the
    // unavailable filter.
    for (std::size_t index = 0; index < data.rows.size(); ++index) EXPECT_EQ(data.rows[index].accessibilityIndex, index);
    EXPECT_EQ(data.accessibilityPolicy, (AppShortcutAccessibilityPolicy{static_cast<std::int64_t>(c.rows.size()), c.isNarrowed}));
    EXPECT_EQ(data.conflictingAppShortcutCount, 2);
    EXPECT_EQ(data.unavailableAppShortcutCount, 2);
    EXPECT_EQ(data.conflictingGroupIDs, std::set<Uuid>{uuid(10)});
    EXPECT_EQ(data.failedGroupIDs, std::set<Uuid>{uuid(11)}) << "a group's refusal marks no app row";
}

// Searching "te" puts Terminal before Notes, because a name prefix ranks above the substring in
// "Notes", although name order says otherwise. For "com.apple" four apps score the same and fall
// back to name order. A search of blanks narrows nothing. The assigned filter keeps Grouped
// because its group has a key and drops Loose because its group has none.
INSTANTIATE_TEST_SUITE_P(
    Filters, AppShortcutsViewDataTest,
    ::testing::Values(
        ViewDataCase{"all", AppShortcutListFilter::all, "",
                     {"Grouped:-", "Loose:-", "Mail:M", "Notes:N", "Safari:S", "Terminal:-"}, false},
        ViewDataCase{"blankSearch", AppShortcutListFilter::all, "   ",
                     {"Grouped:-", "Loose:-", "Mail:M", "Notes:N", "Safari:S", "Terminal:-"}, false},
        ViewDataCase{"assignedKeepsGroupWithKey", AppShortcutListFilter::assigned, "",
                     {"Grouped:-", "Mail:M", "Notes:N", "Safari:S"}, true},
        ViewDataCase{"conflicts", AppShortcutListFilter::conflicts, "", {"Mail:M", "Safari:S"}, true},
        ViewDataCase{"unavailable", AppShortcutListFilter::unavailable, "", {"Mail:M", "Notes:N"}, true},
        ViewDataCase{"searchRanks", AppShortcutListFilter::all, "te", {"Terminal:-", "Notes:N"}, true},
        ViewDataCase{"searchByBundle", AppShortcutListFilter::all, "com.apple",
                     {"Mail:M", "Notes:N", "Safari:S", "Terminal:-"}, true},
        ViewDataCase{"searchWithinFilter", AppShortcutListFilter::conflicts, "saf", {"Safari:S"}, true},
        ViewDataCase{"nothingMatches", AppShortcutListFilter::all, "zzzz", {}, true}),
    [](const auto& info) { return info.param.label; });

TEST(AppShortcutsListModelTest, AnEmptyPageHasNoRowsAndNothingNarrowed) {
    const auto data = makeAppShortcutsViewData({});
    EXPECT_TRUE(data.rows.empty());
    EXPECT_EQ(data.conflictingAppShortcutCount, 0);
    EXPECT_EQ(data.unavailableAppShortcutCount, 0);
    EXPECT_EQ(data.accessibilityPolicy, (AppShortcutAccessibilityPolicy{0, false}));
}

// An empty notice means that no rows are held back from VoiceOver.
struct NoticeCase {
    std::int64_t rowCount;
    bool isNarrowed;
    std::optional<std::string> notice;
};

// The cases sit on both sides of each limit. 20 rows need no notice, 21 hide one and use the
// singular "app", and 25 hide five. Narrowing raises the limit, so the same 25 rows then need no
// notice and 81 is the first count that does.
TEST(AppShortcutsListModelTest, VoiceOverSeesAtMostTwentyRowsOrEightyWhileNarrowed) {
    const std::vector<NoticeCase> cases{
        {20, false, std::nullopt},
        {25, false, "VoiceOver is showing the first 20 apps to keep this list manageable. Search apps or use filters to reveal 5 more apps."},
        {21, false, "VoiceOver is showing the first 20 apps to keep this list manageable. Search apps or use filters to reveal 1 more app."},
        {25, true, std::nullopt},
        {80, true, std::nullopt},
        {81, true, "VoiceOver is showing the first 80 matching apps. Narrow the search to reveal 1 more app."},
        {83, true, "VoiceOver is showing the first 80 matching apps. Narrow the search to reveal 3 more apps."},
        {0, false, std::nullopt},
    };
    for (const auto& c : cases) {
        const AppShortcutAccessibilityPolicy policy{c.rowCount, c.isNarrowed};
        EXPECT_EQ(policy.limitNotice(), c.notice) << c.rowCount << (c.isNarrowed ? " narrowed" : "");
        // Whatever the limit is, the limit and the hidden count must add up to the row count, also
        // for an empty list.
        EXPECT_EQ(policy.hiddenCount(), c.rowCount - policy.limit());
    }
}

TEST(AppShortcutsListModelTest, FilterTitlesAndEmptyMessages) {
    using F = AppShortcutListFilter;
    EXPECT_EQ(filterTitle(F::all, 2, 0), "All");
    EXPECT_EQ(filterTitle(F::assigned, 2, 0), "Assigned");
    EXPECT_EQ(filterTitle(F::conflicts, 2, 0), "Conflicts (2)");
    // The 2 is the count of conflicts and must not appear here; the last argument is the one for
    // unavailable shortcuts. At 0, and at -1 below, the title carries no number.
    EXPECT_EQ(filterTitle(F::unavailable, 2, 0), "Unavailable");
    EXPECT_EQ(filterTitle(F::unavailable, 0, -1), "Unavailable");

    // A search of blanks counts as no search, so " " gives the plain message. The "all" filter has
    // the same text with and without a search.
    const std::vector<std::tuple<F, std::string, std::string>> messages{
        {F::all, "", "No apps match your search"},
        {F::all, "x", "No apps match your search"},
        {F::assigned, " ", "No assigned app shortcuts."},
        {F::assigned, "x", "No assigned app shortcuts match your search."},
        {F::conflicts, "", "No conflicting shortcuts."},
        {F::conflicts, "x", "No conflicting shortcuts match your search."},
        {F::unavailable, "", "No unavailable app shortcuts."},
        {F::unavailable, "x", "No unavailable app shortcuts match your search."},
    };
    for (const auto& [filter, search, message] : messages) EXPECT_EQ(emptyAppsMessage(filter, search), message);
}

TEST(AppShortcutsListModelTest, GroupTextsNameTheGroupItsPlaceAndItsShortcut) {
    const ShortcutModifierSet hyper{.command = true, .control = true, .option = true, .shift = true};
    // A default naming uses the symbols.
    const ShortcutNaming symbols;
    const ShortcutNaming names{ShortcutNamingStyle::desktopNames};
    // Not const, because the layer is changed below to compare both layers on the same group.
    auto work = group(1, "Work", {identity("A", "a"), identity("B", "b"), identity("C", "c")}, "A");
    EXPECT_EQ(shortcutGroupMenuEntryTitle(work, hyper, symbols), "Work \u00B7 \u2318\u2303\u2325\u21E7A");
    // The naming style changes the order as well as the words: the symbols start with command, the
    // desktop names with Ctrl and Alt before Super.
    EXPECT_EQ(shortcutGroupMenuEntryTitle(work, hyper, names), "Work \u00B7 Ctrl+Alt+Super+Shift+A");
    work.shortcutLayer = HyperShortcutLayer::second;
    // The second layer puts "L" before the shift symbol, and the desktop names say "Left Shift"
    // instead, which sets it apart from the base layer that already includes shift here.
    EXPECT_EQ(shortcutGroupMenuEntryTitle(work, hyper, symbols), "Work \u00B7 \u2318\u2303\u2325L\u21E7A");
    // The stored position 1 counts from 0 and is spoken as "position 2 of 3".
    EXPECT_EQ((ShortcutGroupMembership{work, 1}.accessibilityLabel(hyper, symbols)),
              "Work, position 2 of 3, shortcut \u2318\u2303\u2325L\u21E7A");
    EXPECT_EQ((ShortcutGroupMembership{work, 1}.accessibilityLabel(hyper, names)),
              "Work, position 2 of 3, shortcut Ctrl+Alt+Super+Left Shift+A");
    // A name of blanks falls back to "Shortcut Group", and a group without a key says so in place
    // of the shortcut.
    const auto blank = group(2, "  ", {identity("A", "a")});
    EXPECT_EQ(shortcutGroupMenuEntryTitle(blank, hyper, names), "Shortcut Group \u00B7 No shortcut assigned");
    EXPECT_EQ(shortcutGroupsMenuTitle(3), "Shortcut Groups (3)");
}

}  // namespace
}  // namespace torvane::app_shortcuts_list_model_tests
