/*
 * Checks how a selector is resolved to one target app and how that target becomes a switch
 * request. The fixture offers three sources of candidates: bindings, running apps and a callback
 * for installed apps that counts its calls, so a test can tell whether a lookup got as far as the
 * callback. A table covers the resolving rules, with the expected display name and the permission
 * to read installed apps in each row. The second test follows targets from each source into their
 * identity or request.
 */
#include <gtest/gtest.h>

#include "Features/CommandAPI/CommandAppTarget.hpp"
#include "Features/CommandAPI/CommandRouterTestSupport.hpp"

namespace torvane::testing::command_app_target_tests {
namespace {

struct SelectorCase {
    const char* name;
    TorvaneAppSelector selector;
    // The display name of the target, or nothing when the selector must resolve to none.
    std::optional<std::string> expected;
    // Whether the installed apps may be read on the way.
    bool readsInstalledApps;
};

class CommandAppTargetTest : public ::testing::Test {
protected:
    CommandAppTargetTest() {
        mail = appBinding("Mail", "com.apple.mail", "M");
        // The fixed id lets the table look this binding up by text. The policy on the next line
        // differs from the one expected for an app without a binding, so the request test can tell
        // where the policy came from.
        mail.id = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
        mail.minimizedWindowPolicy = MinimizedWindowPolicy::includeWhenCycling;
        // Notes on K and Reminders on k share a key across two layers, which makes the selector
        // "k" ambiguous.
        candidates.bindings = {mail, appBinding("Notes", "com.apple.notes", "K"),
                               appBinding("Reminders", "com.apple.reminders", "k", 0, HyperShortcutLayer::second),
                               appBinding("Calendar", "com.apple.calendar", "space")};
        // Atlas is a whole name and also the start of Atlas Pro, so "atlas" shows that an equal
        // name beats a contained one.
        candidates.runningApps = {runningApp("Atlas", "com.example.atlas"), runningApp("Atlas Pro", "com.example.atlaspro"),
                                  runningApp("Terminal", "org.example.Terminal")};
        // The lambda captures the fixture, so it must not be called after the fixture is gone.
        // Preview is marked as identified by its location and Pages is not, a difference the
        // request test relies on.
        candidates.installedApps = [this] {
            ++installedReads;
            return std::vector<InstalledAppSnapshot>{
                {.localizedName = "Preview", .bundleIdentifier = "com.apple.Preview",
                 .bundleURL = FileURL::fromPath("/Applications/Preview.app", true), .usesBundleURLForIdentity = true},
                {.localizedName = "Pages", .bundleIdentifier = "com.apple.iWork.Pages",
                 .bundleURL = FileURL::fromPath("/Applications/Pages.app", true)}};
        };
    }

    AppBinding mail;
    CommandAppCandidates candidates;
    int installedReads = 0;
};

TEST_F(CommandAppTargetTest, ResolvesExactlyOneTrimmedFieldThroughEachStageAndNeverGuesses) {
    // "atlas" equals a running app's name, so the installed apps must stay unread; "atlas p" is
    // merely contained in Atlas Pro, so that row lets the search go on.
    const SelectorCase cases[] = {
        {"nothing set", {}, std::nullopt, false},
        {"blank name only", {.name = "  \n"}, std::nullopt, false},
        {"two fields naming one app", {.name = "Mail", .bundleIdentifier = "com.apple.mail"}, std::nullopt, false},
        {"blank beside a field counts as unset", {.name = " ", .bundleIdentifier = "com.apple.mail"}, "Mail", false},
        {"binding id in lower case", {.bindingID = "e621e1f8-c36c-495a-93fc-0c247a3e6e5f"}, "Mail", false},
        {"binding id that is no UUID", {.bindingID = "mail"}, std::nullopt, false},
        {"binding id of no binding", {.bindingID = "00000000-0000-0000-0000-000000000001"}, std::nullopt, false},
        {"shortcut key, any case", {.shortcutKey = " m "}, "Mail", false},
        {"shortcut key on two layers", {.shortcutKey = "k"}, std::nullopt, false},
        {"shortcut key spelled as the space bar", {.shortcutKey = "SPACE"}, "Calendar", false},
        {"bundle identifier of a binding", {.bundleIdentifier = "com.apple.mail"}, "Mail", false},
        {"bundle identifier of a running app", {.bundleIdentifier = "org.example.Terminal"}, "Terminal", false},
        {"bundle identifier in another case", {.bundleIdentifier = "org.example.terminal"}, std::nullopt, true},
        {"bundle identifier of an installed app", {.bundleIdentifier = "com.apple.iWork.Pages"}, "Pages", true},
        {"name equal ignoring case", {.name = "atlas"}, "Atlas", false},
        {"name contained in one", {.name = "atlas p"}, "Atlas Pro", true},
        {"name contained in two at every stage", {.name = "at"}, std::nullopt, true},
        {"name of a binding before its running app", {.name = "MAIL"}, "Mail", false},
        {"name of an installed app", {.name = "preview"}, "Preview", true},
        {"name contained in one installed app", {.name = "view"}, "Preview", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through the whole table, so the count has to restart for each row.
        installedReads = 0;
        const auto target = resolveAppSelector(c.selector, candidates);
        EXPECT_EQ(target ? std::optional(target->displayName) : std::nullopt, c.expected);
        // Only forbidden reads are checked: a row with true permits the callback but does not
        // demand it.
        if (!c.readsInstalledApps) {
            EXPECT_EQ(installedReads, 0);
        }
    }
}

TEST_F(CommandAppTargetTest, BuildsTheSwitchRequestFromTheBindingOrTheMatchedApp) {
    const auto fromBinding = resolveAppSelector({.shortcutKey = "M"}, candidates);
    ASSERT_TRUE(fromBinding);
    EXPECT_EQ(fromBinding->switchRequest(AppSwitchSource::urlAction),
              (AppSwitchRequest{mail.app, mail.id, MinimizedWindowPolicy::includeWhenCycling, AppSwitchSource::urlAction}));

    const auto running = resolveAppSelector({.name = "Terminal"}, candidates);
    ASSERT_TRUE(running);
    // Without a binding the request has no binding id and falls back to ignoreWhenCycling.
    EXPECT_EQ(running->switchRequest(AppSwitchSource::commandLine),
              (AppSwitchRequest{appIdentity("org.example.Terminal", "Terminal"), std::nullopt,
                                MinimizedWindowPolicy::ignoreWhenCycling, AppSwitchSource::commandLine}));

    // An installed app named by its location keeps the location; one named by its identifier does not.
    const auto preview = resolveAppSelector({.name = "Preview"}, candidates);
    const auto pages = resolveAppSelector({.name = "Pages"}, candidates);
    ASSERT_TRUE(preview && pages);
    EXPECT_EQ(preview->identity.bundleURL, FileURL::fromPath("/Applications/Preview.app", true));
    EXPECT_EQ(pages->identity, appIdentity("com.apple.iWork.Pages", "Pages"));
    EXPECT_FALSE(pages->binding);
}

}  // namespace
}  // namespace torvane::testing::command_app_target_tests
