/*
 * Checks how one press of a shortcut group picks an app, at two levels. resolveShortcutGroupAction
 * is given member keys directly: which run and which is in front. decideShortcutGroupPress derives
 * these from running app snapshots, and for all-apps groups also reads and returns a pending
 * selection that carries quick presses forward. Most tests are tables of named cases built from
 * the members A, B and C.
 */
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Switching/ShortcutGroupResolver.hpp"

namespace torvane::shortcut_group_resolver_tests {

void PrintTo(const AppShortcutGroupAction& action, std::ostream* stream) {
    // Indexed by the numeric value of the kind, so the order here must match the enumeration and a
    // new kind needs a name at its place.
    static constexpr const char* names[] = {"switchTo", "launch", "alreadyFocused", "unavailable"};
    *stream << names[static_cast<int>(action.kind)];
    // An action without a member prints its bare name, one with a member adds it: switching to A
    // gives switchTo(A).
    if (action.member) *stream << "(" << action.member->fallbackName << ")";
}

namespace {

using Action = AppShortcutGroupAction;
using Mode = AppShortcutGroupCycleMode;

AppIdentity app(const std::string& name) { return AppIdentity{"com.example." + name, std::nullopt, name}; }
// The same key form serves for the running set, the app in front and the member remembered by a
// pending selection, so the three can be compared directly.
std::string keyOf(const std::string& name) { return app(name).identityKey(); }

std::set<std::string> keys(std::initializer_list<const char*> names) {
    std::set<std::string> result;
    for (const auto* name : names) result.insert(keyOf(name));
    return result;
}

// The order matters: a press steps through it from left to right and wraps from C to A.
const std::vector<AppIdentity> abc{app("A"), app("B"), app("C")};

TEST(ShortcutGroupResolverTest, ResolvingOnePress) {
    struct Case {
        const char* name;
        std::vector<AppIdentity> members;
        Mode mode;
        AppShortcutGroupEmptyAction empty;
        std::set<std::string> running;
        std::optional<std::string> focused;
        Action action;
    };
    const auto doNothing = AppShortcutGroupEmptyAction::doNothing();
    // An all-apps group takes the member after the one in front, or the first if none of its
    // members is in front, and only then chooses between switching and launching. A running-apps
    // group steps over members that do not run. Its empty action counts only when none runs, and
    // only for an app that is a member, so opening X gives unavailable. In the list A, B, A, C
    // with B in front the second A is ignored, and the press goes to C.
    const std::vector<Case> cases{
        {"no members", {}, Mode::allApps, doNothing, {}, std::nullopt, Action::unavailable()},
        {"no members, running apps", {}, Mode::runningApps, AppShortcutGroupEmptyAction::open(app("A")), {},
         std::nullopt, Action::unavailable()},
        // All apps.
        {"all: nothing in front, first not running", abc, Mode::allApps, doNothing, {}, std::nullopt,
         Action::launch(app("A"))},
        {"all: nothing in front, first running", abc, Mode::allApps, doNothing, keys({"A"}), std::nullopt,
         Action::switchTo(app("A"))},
        {"all: B in front, C running", abc, Mode::allApps, doNothing, keys({"B", "C"}), keyOf("B"),
         Action::switchTo(app("C"))},
        {"all: B in front, C not running", abc, Mode::allApps, doNothing, keys({"B"}), keyOf("B"),
         Action::launch(app("C"))},
        {"all: C in front wraps to A", abc, Mode::allApps, doNothing, keys({"A", "C"}), keyOf("C"),
         Action::switchTo(app("A"))},
        {"all: an app outside the group in front", abc, Mode::allApps, doNothing, keys({"B"}), keyOf("X"),
         Action::launch(app("A"))},
        {"all: one member, in front", {app("A")}, Mode::allApps, doNothing, keys({"A"}), keyOf("A"),
         Action::alreadyFocused(app("A"))},
        {"all: a repeated member counts at its first place", {app("A"), app("B"), app("A"), app("C")}, Mode::allApps,
         doNothing, keys({"A", "B", "C"}), keyOf("B"), Action::switchTo(app("C"))},
        // Running apps.
        {"running: A and C running, C in front", abc, Mode::runningApps, doNothing, keys({"A", "C"}), keyOf("C"),
         Action::switchTo(app("A"))},
        {"running: A and C running, A in front skips B", abc, Mode::runningApps, doNothing, keys({"A", "C"}),
         keyOf("A"), Action::switchTo(app("C"))},
        {"running: B running, nothing in front", abc, Mode::runningApps, doNothing, keys({"B"}), std::nullopt,
         Action::switchTo(app("B"))},
        {"running: an app outside the group in front", abc, Mode::runningApps, doNothing, keys({"B", "C"}),
         keyOf("X"), Action::switchTo(app("B"))},
        {"running: the only running member is in front", abc, Mode::runningApps, doNothing, keys({"B"}), keyOf("B"),
         Action::alreadyFocused(app("B"))},
        {"running: none running, open a member", abc, Mode::runningApps, AppShortcutGroupEmptyAction::open(app("B")),
         {}, std::nullopt, Action::launch(app("B"))},
        {"running: none running, open an app outside the group", abc, Mode::runningApps,
         AppShortcutGroupEmptyAction::open(app("X")), {}, std::nullopt, Action::unavailable()},
        {"running: none running, do nothing", abc, Mode::runningApps, doNothing, {}, std::nullopt,
         Action::unavailable()},
        {"running: a repeated member counts at its first place", {app("A"), app("B"), app("A"), app("C")},
         Mode::runningApps, doNothing, keys({"A", "B", "C"}), keyOf("B"), Action::switchTo(app("C"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolveShortcutGroupAction(c.members, c.mode, c.empty, c.running, c.focused), c.action);
    }
}

// The tables above and below rest on this equality. If it ignored the kind or the member, a wrong
// action could pass as the expected one.
TEST(ShortcutGroupResolverTest, ActionsCompareByKindAndMember) {
    EXPECT_EQ(Action::unavailable(), Action::unavailable());
    EXPECT_NE(Action::switchTo(app("A")), Action::launch(app("A")));
    EXPECT_NE(Action::switchTo(app("A")), Action::switchTo(app("B")));
}

// Uses the same bundle identifier as app(name), which is what lets a snapshot match a member. The
// active flag marks the app in front.
RunningAppSnapshot running(const std::string& name, os::ProcessID pid, bool active = false) {
    RunningAppSnapshot snapshot;
    snapshot.localizedName = name;
    snapshot.bundleIdentifier = "com.example." + name;
    snapshot.processIdentifier = pid;
    snapshot.isActive = active;
    return snapshot;
}

AppShortcutGroup group(Mode mode) {
    AppShortcutGroup result;
    result.name = "Browsers";
    result.cycleMode = mode;
    result.members = abc;
    return result;
}

// Quick presses of an all-apps group while nothing of it runs: the launched apps come forward
// only later, so the pending selection carries each press on to the next member.
TEST(ShortcutGroupResolverTest, QuickPressesOfAnAllAppsGroupWalkOnThroughThePendingSelection) {
    // Mode is the only thing that varies between groups made by this helper, so a changed copy
    // differs from the original just in the field a test edits.
    const auto allApps = group(Mode::allApps);
    // The snapshots stay the same for all presses, as if no launched app had come forward yet.
    // Without the pending selection each press would therefore launch A again.
    const std::vector<RunningAppSnapshot> apps{running("Finder", 100, true)};

    std::optional<PendingShortcutGroupSelection> pending;
    std::vector<Action> actions;
    // One press more than there are members, so the fourth shows the wrap from C back to A.
    for (int press = 0; press < 4; ++press) {
        const auto decision = decideShortcutGroupPress(allApps, apps, pending);
        actions.push_back(decision.action);
        // Feeds the result of one press into the next, which is the caller's part in keeping the
        // selection alive.
        pending = decision.pendingSelection;
        ASSERT_TRUE(pending);
        EXPECT_EQ(pending->group, allApps);
        // The recorded process is the one in front at the time of the press, here Finder, and not
        // the app the press launched.
        EXPECT_EQ(pending->focusedAppPID, 100);
    }
    EXPECT_EQ(actions, (std::vector<Action>{Action::launch(app("A")), Action::launch(app("B")),
                                            Action::launch(app("C")), Action::launch(app("A"))}));
}

TEST(ShortcutGroupResolverTest, APendingSelectionHoldsOnlyForTheSameGroupAndTheSameAppInFront) {
    const auto allApps = group(Mode::allApps);
    // Stands for an earlier press that chose B while process 100 was in front. If it still holds,
    // the next press goes to C; if it is dropped, the walk starts again at A.
    const PendingShortcutGroupSelection chosenB{allApps, keyOf("B"), 100};
    auto edited = allApps;
    // Only the name changes while the rest of the group is copied, so the whole group has to match
    // and not just its id.
    edited.name = "Web";

    struct Case {
        const char* name;
        AppShortcutGroup group;
        std::vector<RunningAppSnapshot> apps;
        std::optional<PendingShortcutGroupSelection> pending;
        Action action;
    };
    // With process 200 in front instead of 100 the selection is dropped and A is launched. No app
    // in front, both then and now, counts as the same situation, so that case goes on to C. In the
    // last case a selection naming A, if used, would make A the current and only running member
    // and give alreadyFocused; the expected switch to A shows it is ignored.
    const std::vector<Case> cases{
        {"same group, same app in front", allApps, {running("Finder", 100, true)}, chosenB, Action::launch(app("C"))},
        {"another app came to the front", allApps, {running("Finder", 100), running("Mail", 200, true)}, chosenB,
         Action::launch(app("A"))},
        {"the group was edited", edited, {running("Finder", 100, true)}, chosenB, Action::launch(app("A"))},
        {"none in front then and now", allApps, {running("Finder", 100)},
         PendingShortcutGroupSelection{allApps, keyOf("B"), std::nullopt}, Action::launch(app("C"))},
        {"a running-apps group ignores it", group(Mode::runningApps), {running("A", 300), running("Finder", 100, true)},
         PendingShortcutGroupSelection{group(Mode::runningApps), keyOf("A"), 100}, Action::switchTo(app("A"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decideShortcutGroupPress(c.group, c.apps, c.pending).action, c.action);
    }

    // The comparison is with the process that was in front when the choice was made, so activating
    // that one again keeps the selection and another one ends it.
    EXPECT_TRUE(chosenB.survivesActivationOf(100));
    EXPECT_FALSE(chosenB.survivesActivationOf(200));
}

TEST(ShortcutGroupResolverTest, APressSeesWhichMembersRunAndWhichIsInFront) {
    struct Case {
        const char* name;
        Mode mode;
        std::vector<RunningAppSnapshot> apps;
        Action action;
        bool pending;
    };
    // Here nothing is pending beforehand, so the current member comes only from the active
    // snapshot. The last column shows that an all-apps press leaves a selection behind whether it
    // switches or launches, while a running-apps press leaves none.
    const std::vector<Case> cases{
        {"all: B in front, C running", Mode::allApps, {running("C", 3), running("B", 2, true)},
         Action::switchTo(app("C")), true},
        {"all: B in front, C not running", Mode::allApps, {running("B", 2, true)}, Action::launch(app("C")), true},
        {"running: A and C running, C in front", Mode::runningApps, {running("A", 1), running("C", 3, true)},
         Action::switchTo(app("A")), false},
        {"running: only B, in front", Mode::runningApps, {running("B", 2, true)}, Action::alreadyFocused(app("B")),
         false},
        {"running: nothing of the group", Mode::runningApps, {running("Finder", 100, true)}, Action::unavailable(),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decision = decideShortcutGroupPress(group(c.mode), c.apps, std::nullopt);
        EXPECT_EQ(decision.action, c.action);
        EXPECT_EQ(decision.pendingSelection.has_value(), c.pending);
    }

    // A member named by location matches only an app at that location.
    auto byLocation = group(Mode::runningApps);
    // This member has no bundle identifier, so only its location can identify it.
    byLocation.members = {AppIdentity{std::nullopt, FileURL::fromPath("/Applications/A.app", true), "A"}, app("B")};
    auto atLocation = running("A", 1);
    // A different spelling of the same place: the extra dot segment and the trailing slash must
    // not prevent the match.
    atLocation.bundleURL = FileURL::fromPath("/Applications/./A.app/", true);
    auto elsewhere = running("A", 1);
    // Same name, bundle identifier and process as the app above, so only the location can make the
    // difference.
    elsewhere.bundleURL = FileURL::fromPath("/Users/me/A.app", true);
    EXPECT_EQ(decideShortcutGroupPress(byLocation, {atLocation}, std::nullopt).action, Action::switchTo(byLocation.members[0]));
    EXPECT_EQ(decideShortcutGroupPress(byLocation, {elsewhere}, std::nullopt).action, Action::unavailable());
}

}  // namespace
}  // namespace torvane::shortcut_group_resolver_tests
