/*
 * Checks how one installed app and the stored bindings, conflicts and registration failures become
 * the detail shown for that app, and how the navigation path moves between apps and groups. The
 * detail tests hand plain lists to AppShortcutDetail::make and read the result, so no settings
 * store takes part. The same call also carries the automation link and command, which a table test
 * compares with the direct call that makes them. The navigation tests work on a path of routes, on
 * their equality and hash, and on the helpers that create a group or look one up by its id.
 */
#include "Features/AppShortcuts/Bindings/AppShortcutDetail.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppShortcutsListTestSupport.hpp"
#include "Features/AppShortcuts/Bindings/AppShortcutsNavigation.hpp"

namespace torvane::app_shortcut_detail_tests {

void PrintTo(const AppShortcutAutomationEntryPoints& entryPoints, std::ostream* stream) {
    *stream << entryPoints.focusURL << " | " << entryPoints.focusCommand;
}

namespace {

using testing::binding;
using testing::group;
using testing::identity;
using testing::installed;
using testing::uuid;

// Passed as the running build's identifier. In the entry point table it yields the torvane-debug
// scheme and command; tests that don't look at entry points pass it just to fill the argument.
constexpr std::string_view debugBuild = "dev.brandvik.Torvane.debug";

// The detail has to choose one binding as the shown shortcut, keep the app's others as further
// ones, and attach conflicts and failures to the right binding.
TEST(AppShortcutDetailTest, MarksTheShownBindingAndListsTheAppsFurtherBindings) {
    const auto mail = installed("Mail", "org.mail");
    // List order and display order disagree on purpose: binding 1 comes first in the list with
    // order 2, binding 2 follows with order 1. Taking the first match in the list would therefore
    // show the wrong one. Binding 3 belongs to another app and must not appear at all.
    std::vector<AppBinding> bindings{binding(1, identity("Mail", "org.mail"), "M", 2), binding(2, identity("Mail", "org.mail"), "N", 1),
                                     binding(3, identity("Other", "org.other"), "O")};
    // Set on binding 2 alone, so the policy expected below cannot have come from binding 1, which
    // stands first in the list.
    bindings[1].minimizedWindowPolicy = MinimizedWindowPolicy::includeWhenCycling;
    // The conflict pairs binding 2 with another app's binding; being one of its members is enough
    // to mark the shortcut as conflicting.
    const std::vector<ShortcutConflict> conflicts{testing::conflict({uuid(2), uuid(3)})};
    // A failure belongs to a kind of owner as well as an id. The second entry has binding 2's id
    // but a group as its owner, so matching by id alone would mark the shown shortcut as failed.
    const std::vector<ShortcutRegistrationFailure> failures{testing::failure(ShortcutRegistrationOwner::appBinding(uuid(1))),
                                                            testing::failure(ShortcutRegistrationOwner::shortcutGroup(uuid(2))),
                                                            testing::failure(ShortcutRegistrationOwner::appBinding(uuid(3)))};
    const auto detail = AppShortcutDetail::make(mail, bindings, conflicts, failures, debugBuild, "com.apple.finder");

    ASSERT_TRUE(detail.shortcut);
    EXPECT_EQ(detail.shortcut->binding.id, uuid(2)) << "the first in display order";
    EXPECT_TRUE(detail.shortcut->isConflicting);
    EXPECT_FALSE(detail.shortcut->hasRegistrationFailure) << "a group's failure with the same id is not the binding's";
    ASSERT_EQ(detail.furtherShortcuts.size(), 1u);
    EXPECT_EQ(detail.furtherShortcuts[0].binding.id, uuid(1));
    EXPECT_TRUE(detail.furtherShortcuts[0].hasRegistrationFailure);
    EXPECT_EQ(detail.minimizedWindowPolicy, MinimizedWindowPolicy::includeWhenCycling);
    EXPECT_TRUE(detail.isMinimizedWindowPolicyEnabled);
    EXPECT_FALSE(detail.minimizedWindowFooter);
    EXPECT_FALSE(detail.showsFinderDestinations);
}

// With no binding the policy still has a value, ignoreWhenCycling, but the setting is disabled and
// a footer gives the reason. With a shortcut, as in the test above, the footer is absent.
TEST(AppShortcutDetailTest, WithoutShortcutThePolicyIsOffAndExplained) {
    const auto detail = AppShortcutDetail::make(installed("com.apple.finder", "com.apple.finder"), {}, {}, {}, debugBuild,
                                                "com.apple.finder");
    EXPECT_FALSE(detail.shortcut);
    EXPECT_EQ(detail.minimizedWindowPolicy, MinimizedWindowPolicy::ignoreWhenCycling);
    EXPECT_FALSE(detail.isMinimizedWindowPolicyEnabled);
    EXPECT_EQ(detail.minimizedWindowFooter, "Assign a shortcut to configure minimized-window behavior.");
    EXPECT_TRUE(detail.showsFinderDestinations);
    EXPECT_EQ(minimizedWindowPolicyTitle(MinimizedWindowPolicy::includeWhenCycling), "Include when cycling");
}

// Destinations belong to the desktop's file manager, whichever app that is.
TEST(AppShortcutDetailTest, TheDesktopsFileManagerOffersDestinations) {
    struct Case {
        const char* label;
        InstalledAppSnapshot app;
        std::optional<std::string_view> fileManager;
        bool shows;
    };
    // The match needs an identifier on both sides and compares it exactly: com.apple.Finder does
    // not match com.apple.finder, and a missing file manager or a missing app identifier gives
    // false.
    const std::vector<Case> cases{
        {"theFileManager", installed("Files", "org.gnome.Nautilus"), "org.gnome.Nautilus", true},
        {"anotherDesktopsFileManager", installed("Finder", "com.apple.finder"), "org.gnome.Nautilus", false},
        {"identifiersDifferingInCase", installed("Finder", "com.apple.Finder"), "com.apple.finder", false},
        {"noFileManager", installed("Files", "org.gnome.Nautilus"), std::nullopt, false},
        {"noIdentifier", installed("Files", std::nullopt), "org.gnome.Nautilus", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppShortcutDetail::make(c.app, {}, {}, {}, debugBuild, c.fileManager).showsFinderDestinations, c.shows)
            << c.label;
    }
}

// One row of the table below. An empty expected value means that neither a link nor a command is
// offered.
struct EntryPointCase {
    std::string label;
    InstalledAppSnapshot app;
    std::optional<std::string> runningBuild;
    std::optional<AppShortcutAutomationEntryPoints> expected;
};

TEST(AppShortcutDetailTest, EntryPointsNameTheAppByIdentifierOrNameQuotedForTheShell) {
    // The identifier is preferred, and one of blanks counts as missing. For the name It's Done the
    // link encodes the apostrophe as %27 and the space as %20, while the command closes the single
    // quote, adds an escaped apostrophe and opens the quote again. A copy told apart by its
    // location goes by name although it has an identifier, and with a blank name it gets nothing.
    const std::vector<EntryPointCase> cases{
        {"bundleIdentifier", installed("Safari", "com.apple.Safari"), "dev.brandvik.Torvane",
         AppShortcutAutomationEntryPoints{"torvane://app/focus?bundle-id=com.apple.Safari", "torvane focus --bundle-id 'com.apple.Safari'"}},
        {"debugBuild", installed("Safari", "com.apple.Safari"), std::string(debugBuild),
         AppShortcutAutomationEntryPoints{"torvane-debug://app/focus?bundle-id=com.apple.Safari",
                                          "torvane-debug focus --bundle-id 'com.apple.Safari'"}},
        {"blankIdentifierFallsBackToName", installed("It's Done", "   "), "dev.brandvik.Torvane",
         AppShortcutAutomationEntryPoints{"torvane://app/focus?name=It%27s%20Done", "torvane focus --name 'It'\\''s Done'"}},
        {"locationCopyByName", installed("Mail", "org.mail", "/Old/Mail.app", true), "dev.brandvik.Torvane",
         AppShortcutAutomationEntryPoints{"torvane://app/focus?name=Mail", "torvane focus --name 'Mail'"}},
        {"blankNameByLocation", installed("  ", "org.mail", "/Old/Mail.app", true), "dev.brandvik.Torvane", std::nullopt},
        {"buildWithoutScheme", installed("Safari", "com.apple.Safari"), "org.example.other", std::nullopt},
        {"noBundleIdentifier", installed("Safari", "com.apple.Safari"), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // The view points into the string held by the table row, which outlives both calls; a view
        // of a temporary copy would dangle.
        const auto runningBuild = c.runningBuild ? std::optional<std::string_view>(*c.runningBuild) : std::nullopt;
        EXPECT_EQ(AppShortcutAutomationEntryPoints::forRunningBuild(c.app, runningBuild), c.expected) << c.label;
        EXPECT_EQ(AppShortcutDetail::make(c.app, {}, {}, {}, runningBuild, std::nullopt).automationEntryPoints, c.expected) << c.label;
    }
}

// Opening adds to the path, whereas a pending route replaces the whole path: two entries become
// the single Safari route. Taking it also empties the caller's optional, so a repeated call cannot
// reset the path again.
TEST(AppShortcutsNavigationTest, OpensOnTopAndAPendingRouteReplacesThePathOnce) {
    AppShortcutsNavigation navigation;
    navigation.open(AppShortcutsRoute::shortcutGroup(uuid(1)));
    navigation.open(AppShortcutsRoute::app(installed("Mail", "org.mail")));
    EXPECT_EQ(navigation.path.size(), 2u);

    std::optional<AppShortcutsRoute> pending = AppShortcutsRoute::app(installed("Safari", "com.apple.Safari"));
    navigation.takePendingRoute(pending);
    EXPECT_FALSE(pending) << "taken";
    EXPECT_EQ(navigation.path, (std::vector<AppShortcutsRoute>{AppShortcutsRoute::app(installed("Safari", "com.apple.Safari"))}));
    navigation.takePendingRoute(pending);
    EXPECT_EQ(navigation.path.size(), 1u) << "nothing pending leaves the path";
    navigation.goBack();
    // The path is already empty after the first step back, so this one must do nothing.
    navigation.goBack();
    EXPECT_TRUE(navigation.path.empty());
}

TEST(AppShortcutsNavigationTest, RoutesCompareByKindAndPayload) {
    const auto mail = installed("Mail", "org.mail", "/A/Mail.app");
    // The copy differs in this flag alone, so the inequality below proves that the flag takes part
    // in the comparison.
    auto mailByLocation = mail;
    mailByLocation.usesBundleURLForIdentity = true;
    EXPECT_NE(AppShortcutsRoute::app(mail), AppShortcutsRoute::app(mailByLocation));
    EXPECT_NE(AppShortcutsRoute::app(mail), AppShortcutsRoute::shortcutGroup(uuid(1)));
    // Equal routes must hash alike for hashed containers to find them. Different hashes for
    // different routes are not required, so none are checked.
    EXPECT_EQ(std::hash<AppShortcutsRoute>{}(AppShortcutsRoute::app(mail)), std::hash<AppShortcutsRoute>{}(AppShortcutsRoute::app(mail)));
}

TEST(AppShortcutsNavigationTest, ANewGroupComesAfterEveryGroupAndAGroupRouteFindsItsGroup) {
    // The higher order stands first, so the expected 5 is the largest order plus one (4 + 1).
    // Counting the groups would give 2, and going by the last one would give 1. With no groups the
    // order starts at 0.
    const std::vector<AppShortcutGroup> groups{group(1, "A", {}, std::nullopt, 4), group(2, "B", {}, std::nullopt, 0)};
    const auto created = makeNewShortcutGroup(groups, uuid(9));
    EXPECT_EQ(created.displayOrder, 5);
    EXPECT_EQ(created.name, "New Shortcut Group");
    EXPECT_FALSE(created.keyBinding);
    EXPECT_TRUE(created.members.empty());
    EXPECT_EQ(created.cycleMode, AppShortcutGroupCycleMode::allApps);
    EXPECT_TRUE(created.whenNoAppsAreOpen.isDoNothing());
    EXPECT_EQ(makeNewShortcutGroup({}, uuid(9)).displayOrder, 0);

    EXPECT_EQ(shortcutGroupForRoute(groups, uuid(2))->name, "B");
    EXPECT_FALSE(shortcutGroupForRoute(groups, uuid(3))) << "a deleted group opens nothing";
}

}  // namespace
}  // namespace torvane::app_shortcut_detail_tests
