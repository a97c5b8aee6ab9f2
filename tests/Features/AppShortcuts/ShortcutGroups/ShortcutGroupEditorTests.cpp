/*
 * Checks how a shortcut group is edited, first through free functions that work on a group value,
 * then through an editor bound to a settings store. The free functions keep the action for an
 * empty group in step with its members, list the apps that can still be added, move members and
 * produce the row texts. The editor applies each edit to its draft and stores it at once, and logs
 * from its two callbacks show which edits register hotkeys again. It stays tied to the profile it
 * was opened in and refuses edits while another one is active.
 */
#include "Features/AppShortcuts/ShortcutGroups/ShortcutGroupEditor.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Features/AppShortcuts/Bindings/AppShortcutsListTestSupport.hpp"
#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::shortcut_group_editor_tests {
namespace {

using testing::group;
using testing::identity;
using testing::installed;

// Reduces members to their names in list order, so that a comparison covers both membership and
// order.
std::vector<std::string> names(const std::vector<AppIdentity>& members) {
    std::vector<std::string> list;
    for (const auto& member : members) list.push_back(member.fallbackName);
    return list;
}

// Reconciling the empty action after a change of the member list, from the old list and the
// action before.
struct ReconcileCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::vector<std::string> before;
    std::vector<std::string> after;
    // Without a value the group keeps the action it was created with.
    std::optional<std::string> chosenBefore;
    // Without a value the group must end up with no app to open.
    std::optional<std::string> chosenAfter;
};

class ReconcileEmptyActionTest : public ::testing::TestWithParam<ReconcileCase> {};

TEST_P(ReconcileEmptyActionTest, FollowsTheMembers) {
    const auto& c = GetParam();
    // The bundle identifier is derived from the name, so "Arc" is the same app, "org.Arc", in the
    // old list, the new list and the action.
    const auto members = [](const std::vector<std::string>& list) {
        std::vector<AppIdentity> identities;
        for (const auto& name : list) identities.push_back(identity(name, "org." + name));
        return identities;
    };
    // The group already holds the new members when it is reconciled. The old list has to be passed
    // separately, as the group no longer shows whether it was empty before.
    auto g = group(1, "Browsers", members(c.after));
    if (c.chosenBefore) g.whenNoAppsAreOpen = AppShortcutGroupEmptyAction::open(identity(*c.chosenBefore, "org." + *c.chosenBefore));
    reconcileEmptyAction(g, members(c.before));
    const auto& chosen = g.whenNoAppsAreOpen.appToOpen();
    EXPECT_EQ(chosen ? std::optional(chosen->fallbackName) : std::nullopt, c.chosenAfter);
}

// An app is chosen automatically only when the list goes from empty to filled. Going from Safari
// to Safari and Arc with no choice leaves none, so a group set to do nothing stays that way as it
// grows. A choice is dropped once its app has left the list, and the remaining app does not take
// its place.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReconcileEmptyActionTest,
    ::testing::Values(ReconcileCase{"FirstAppOfAnEmptyGroupIsChosen", {}, {"Safari"}, std::nullopt, "Safari"},
                      ReconcileCase{"ASecondAppChangesNothing", {"Safari"}, {"Safari", "Arc"}, std::nullopt, std::nullopt},
                      ReconcileCase{"RemovingTheChosenAppDoesNothing", {"Safari", "Arc"}, {"Arc"}, "Safari", std::nullopt},
                      ReconcileCase{"RemovingAnotherAppKeepsTheChoice", {"Safari", "Arc"}, {"Safari"}, "Safari", "Safari"},
                      ReconcileCase{"RemovingTheLastMember", {"Safari"}, {}, "Safari", std::nullopt},
                      ReconcileCase{"ReorderingKeepsTheChoice", {"Safari", "Arc"}, {"Arc", "Safari"}, "Safari", "Safari"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShortcutGroupEditorRules, AvailableAppsLeaveOutMembersByIdentityKey) {
    // Term has both a bundle identifier and a location, and the location decides its key. One
    // installed copy therefore counts as the member, while the copy keyed by the same bundle
    // identifier is still offered.
    auto g = group(1, "Tools", {identity("Notes", std::nullopt), identity("Term", "org.term", "/apps/Term.app"),
                                identity("Mail", "org.mail")});
    const std::vector<InstalledAppSnapshot> installedApps{
        installed("Notes", std::nullopt),                          // by name: a member
        installed("Mail", "org.mail"),                             // by bundle identifier: a member
        installed("Term", "org.term", "/apps/Term.app", true),     // by location: a member
        installed("Term", "org.term", "/apps/Term.app", false),    // by bundle identifier: not the member by location
        installed("Web", "org.web"),
    };
    std::vector<std::string> offered;
    for (const auto& app : availableApps(g, installedApps)) offered.push_back(app.id());
    EXPECT_EQ(offered, (std::vector<std::string>{"bundle:org.term", "bundle:org.web"}));
}

TEST(ShortcutGroupEditorRules, TitlesLabelsAndMoves) {
    auto g = group(1, "  ", {identity("Notes", "org.notes"), identity("Mail", "org.mail"), identity("Web", "org.web")});
    EXPECT_EQ(emptyActionTitle(g), "Do nothing");
    // The action's app is looked up among the members by identity, here "org.mail", and the title
    // takes the name found there. An app that is not a member gives the title of a group that does
    // nothing.
    g.whenNoAppsAreOpen = AppShortcutGroupEmptyAction::open(identity("Stored Name", "org.mail"));
    EXPECT_EQ(emptyActionTitle(g), "Open Mail") << "the member's name, not the stored one";
    g.whenNoAppsAreOpen = AppShortcutGroupEmptyAction::open(identity("Gone", "org.gone"));
    EXPECT_EQ(emptyActionTitle(g), "Do nothing");

    // The index counts from zero and the label from one, so index 1 of 3 reads as position 2.
    EXPECT_EQ(memberRowAccessibilityLabel(g.members[1], 1, 3), "Mail, position 2 of 3");
    EXPECT_EQ(membersLine(g), "Notes \u2192 Mail \u2192 Web");

    // The first member cannot go up, the last cannot go down, and an app outside the group cannot
    // move at all. These calls must leave the order alone, since the final check starts from
    // Notes, Mail, Web and expects just Mail to have moved up one place.
    EXPECT_FALSE(moveMember(g, g.members.front(), -1));
    EXPECT_FALSE(moveMember(g, g.members.back(), 1));
    EXPECT_FALSE(moveMember(g, identity("Gone", "org.gone"), 1));
    EXPECT_TRUE(moveMember(g, identity("Mail", "org.mail"), -1));
    EXPECT_EQ(names(g.members), (std::vector<std::string>{"Mail", "Notes", "Web"}));
}

TEST(ShortcutGroupEditorRules, RowStatusPutsAMissingShortcutFirstThenTheRefusal) {
    auto g = group(1, "G", {});
    // A group without a key gets this text even with both flags set. Once it has a key, the last
    // flag takes precedence over the middle one, and with neither set the status is empty.
    EXPECT_EQ(shortcutGroupRowStatus(g, true, true), "Add shortcut");
    g.keyBinding = KeyBinding{5, "G"};
    EXPECT_EQ(shortcutGroupRowStatus(g, true, true), "Key unavailable");
    EXPECT_EQ(shortcutGroupRowStatus(g, true, false), "Shortcut conflict");
    EXPECT_EQ(shortcutGroupRowStatus(g, false, false), "");
}

class ShortcutGroupEditorTest : public testing::SettingsStoreFixture {
protected:
    // Saves the group before building the editor, so that the editor starts from a group the store
    // already holds. The callbacks log into this fixture, and the register entry carries the
    // number of groups stored at that moment.
    ShortcutGroupEditor& open(AppShortcutGroup stored) {
        makeStore();
        store->shortcuts().saveShortcutGroup(stored);
        calls.clear();
        editor = std::make_unique<ShortcutGroupEditor>(
            *store,
            AppShortcutRecorderControl::CoordinatorActions{
                .clearPendingShortcutGroupSelection = [this] { calls.push_back("clear"); },
                .registerHotkeys = [this] { calls.push_back("register " + std::to_string(store->settings().shortcutGroups.size())); }},
            stored);
        return *editor;
    }
    // Reads from the active profile and needs at least one group there. After a deletion the list
    // itself must be checked instead.
    const AppShortcutGroup& storedGroup() const { return store->settings().shortcutGroups.front(); }

    // Declared before the editor, whose callbacks write to it, so that it is destroyed after the
    // editor.
    std::vector<std::string> calls;
    std::unique_ptr<ShortcutGroupEditor> editor;
};

TEST_F(ShortcutGroupEditorTest, EachEditIsStoredAtOnceAndShortcutEditsRegisterAgain) {
    auto& e = open(group(1, "New Shortcut Group", {}));
    // The spaces are stored as typed; the group's name is not trimmed on the way to the store.
    e.setName(" Work ");
    EXPECT_EQ(storedGroup().name, " Work ");
    EXPECT_TRUE(calls.empty()) << "a name registers nothing";

    e.recordShortcut(KeyBinding{13, "W"}, HyperShortcutLayer::second);
    EXPECT_EQ(storedGroup().keyBinding, (KeyBinding{13, "W"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"clear", "register 1"}));

    calls.clear();
    // The group was empty, so Safari becomes the app to open, and adding Arc leaves that choice
    // alone. Each addition clears the pending selection and registers again, which makes four
    // entries.
    e.addMember(installed("Safari", "com.apple.Safari"));
    e.addMember(installed("Arc", "company.thebrowser.Browser"));
    EXPECT_EQ(names(storedGroup().members), (std::vector<std::string>{"Safari", "Arc"}));
    EXPECT_EQ(storedGroup().whenNoAppsAreOpen.appToOpen()->fallbackName, "Safari");
    EXPECT_EQ(calls, (std::vector<std::string>{"clear", "register 1", "clear", "register 1"}));

    calls.clear();
    e.moveMember(identity("Safari", "com.apple.Safari"), -1);
    EXPECT_TRUE(calls.empty()) << "moving the first member up stores nothing";

    // The shortcut recorded above was on the second layer, so the base layer here shows that
    // clearing resets both parts.
    e.clearShortcut();
    EXPECT_EQ(storedGroup().keyBinding, std::nullopt);
    EXPECT_EQ(storedGroup().shortcutLayer, HyperShortcutLayer::base);

    e.deleteGroup();
    EXPECT_TRUE(store->settings().shortcutGroups.empty());
    // The count of 0 shows that registration runs after the group has left the store.
    EXPECT_EQ(calls.back(), "register 0");
}

// A draft of one profile used to be saved into whatever profile was active at the time, which may
// hold a group with the same id after a duplicate.
TEST_F(ShortcutGroupEditorTest, AnEditorRefusesToStoreIntoAnotherProfile) {
    auto& e = open(group(1, "Browsers", {identity("Safari", "com.apple.Safari")}));
    const auto first = store->activeProfileID();
    // The copy holds a group with the same id, so an id lookup alone would find a group to
    // overwrite. Only the profile tells the two apart.
    const auto copy = store->profiles().duplicateProfile(first, "Copy");
    ASSERT_TRUE(copy);
    ASSERT_TRUE(store->profiles().activateProfile(*copy));
    ASSERT_EQ(storedGroup().id, e.draft().id) << "the duplicate shares the group's id";
    EXPECT_TRUE(e.isClosed());

    // Each refused edit returns false. The checks after it read the active copy, which must keep
    // its name and its single member, and no callback may have run.
    EXPECT_FALSE(e.setName("Changed"));
    EXPECT_FALSE(e.addMember(installed("Arc", "org.arc")));
    EXPECT_FALSE(e.deleteGroup());
    EXPECT_EQ(storedGroup().name, "Browsers");
    EXPECT_EQ(storedGroup().members.size(), 1u);
    EXPECT_TRUE(calls.empty());

    // Being closed follows the active profile and is not remembered, so going back to the first
    // profile opens the same editor again.
    ASSERT_TRUE(store->profiles().activateProfile(first));
    EXPECT_FALSE(e.isClosed());
}

}  // namespace
}  // namespace torvane::shortcut_group_editor_tests
