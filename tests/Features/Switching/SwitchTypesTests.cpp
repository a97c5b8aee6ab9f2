/*
 * Checks the decisions behind an app switch as plain function calls on hand-made values, with no
 * desktop or coordinator. The tests follow the parts of a switch: whether its source cycles, which
 * windows qualify, what order they take, which binding an identity means, and what request
 * results. Small helpers build windows and bindings with numbered ids, so that expected values can
 * name them. The tests can run in any order, since the one state they share is the counter that
 * hands out window ids.
 */
#include <gtest/gtest.h>

#include "Features/Switching/AppBindingMatching.hpp"
#include "Features/Switching/AppSwitchRequest.hpp"
#include "Features/Switching/FocusedAppCycling.hpp"
#include "Features/Switching/WindowCycleOrder.hpp"
#include "Settings/SettingsTestSupport.hpp"

namespace torvane::switch_types_tests {
namespace {

using testing::numbered;
using Source = AppSwitchSource;
using Mode = FocusedAppWindowSwitchingMode;
using Strings = std::vector<std::string>;

TEST(SwitchTypesTests, CyclingAndFinalityFollowTheSourceAndTheSetting) {
    struct Case {
        // The two middle columns are the results expected when the second argument of
        // focusedAppCycling is true and when it is false.
        Source source;
        FocusedAppCycling active;
        FocusedAppCycling inactive;
        bool finalWhenDisabled;
        bool finalOtherwise;
    };
    // Two rows stand apart. A shortcut group does not cycle in either state, and its focused
    // window is final even under cycleAllWindows. cycleFocusedApp cycles in both states and is not
    // final even when the setting is disabled. The other six sources share one pattern:
    // whenEnabled if true is passed, never if false, and final just while the setting is disabled.
    const Case cases[] = {
        {Source::directBinding, FocusedAppCycling::whenEnabled, FocusedAppCycling::never, true, false},
        {Source::shortcutGroup, FocusedAppCycling::never, FocusedAppCycling::never, true, true},
        {Source::cycleFocusedApp, FocusedAppCycling::always, FocusedAppCycling::always, false, false},
        {Source::temporaryAppShortcut, FocusedAppCycling::whenEnabled, FocusedAppCycling::never, true, false},
        {Source::commandLine, FocusedAppCycling::whenEnabled, FocusedAppCycling::never, true, false},
        {Source::urlAction, FocusedAppCycling::whenEnabled, FocusedAppCycling::never, true, false},
        {Source::layoutCreator, FocusedAppCycling::whenEnabled, FocusedAppCycling::never, true, false},
        {Source::unconfiguredApp, FocusedAppCycling::whenEnabled, FocusedAppCycling::never, true, false},
    };
    for (const auto& c : cases) {
        // All rows run through the same assertions, so a failure's line number does not tell them
        // apart; the trace adds the source's number.
        SCOPED_TRACE(static_cast<int>(c.source));
        EXPECT_EQ(focusedAppCycling(c.source, true), c.active);
        EXPECT_EQ(focusedAppCycling(c.source, false), c.inactive);
        EXPECT_EQ(isFocusedWindowFinal(c.source, Mode::disabled), c.finalWhenDisabled);
        // followPointer and cycleAllWindows share one expected column: for finality, what counts
        // is whether the mode is disabled.
        EXPECT_EQ(isFocusedWindowFinal(c.source, Mode::followPointer), c.finalOtherwise);
        EXPECT_EQ(isFocusedWindowFinal(c.source, Mode::cycleAllWindows), c.finalOtherwise);
    }
}

// An id of 0 means "take the next free number"; a test passes its own id when windows must be
// recognised across several lists.
WindowSnapshot window(std::string title, bool minimized = false, int id = 0) {
    WindowSnapshot made;
    // Starts at 100, clear of the ids 1 to 4 given by hand below. The counter lives as long as the
    // process, so a generated id depends on which tests ran before and should not appear in an
    // expectation.
    static int nextID = 100;
    made.id = numbered(id == 0 ? nextID++ : id);
    made.title = std::move(title);
    made.isMinimized = minimized;
    return made;
}

Strings titles(const std::vector<WindowSnapshot>& windows) {
    Strings result;
    for (const auto& w : windows) result.push_back(w.title);
    return result;
}

TEST(SwitchTypesTests, MinimizedWindowsAreCandidatesOnlyWhenCyclingAllowsThemOrTheyAreAll) {
    const std::vector<WindowSnapshot> mixed{window("A"), window("B", true), window("C")};
    const std::vector<WindowSnapshot> allMinimized{window("A", true), window("B", true)};
    struct Case {
        // Points at one of the two lists above, which outlive the table, so rows can share a list
        // without copying it.
        const std::vector<WindowSnapshot>* windows;
        MinimizedWindowPolicy policy;
        FocusedAppCycling cycling;
        Strings expected;
    };
    const auto include = MinimizedWindowPolicy::includeWhenCycling;
    const auto ignore = MinimizedWindowPolicy::ignoreWhenCycling;
    // In the mixed list B is the minimized one. It stays under include with always or whenEnabled,
    // and drops out once cycling is never or the policy is ignore. In the last two rows dropping
    // minimized windows would leave nothing, so A and B both stay whatever the policy.
    const Case cases[] = {
        {&mixed, include, FocusedAppCycling::always, {"A", "B", "C"}},
        {&mixed, include, FocusedAppCycling::whenEnabled, {"A", "B", "C"}},
        {&mixed, include, FocusedAppCycling::never, {"A", "C"}},
        {&mixed, ignore, FocusedAppCycling::always, {"A", "C"}},
        {&allMinimized, ignore, FocusedAppCycling::never, {"A", "B"}},
        {&allMinimized, include, FocusedAppCycling::never, {"A", "B"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(titles(filterCandidateWindows(*c.windows, c.policy, c.cycling)), c.expected)
            << rawValue(c.policy) << " " << rawValue(c.cycling);
    }
    // With no windows at all, the fallback for all-minimized lists has nothing to bring back, and
    // the result is empty.
    EXPECT_TRUE(filterCandidateWindows({}, ignore, FocusedAppCycling::never).empty());
}

TEST(SwitchTypesTests, TheCycleOrderKeepsPlacesAppendsNewWindowsAndDropsClosedOnes) {
    // Fixed ids, because a window's place is remembered by id, not by title.
    const auto a = window("A", false, 1), b = window("B", false, 2), c = window("C", false, 3), d = window("D", false, 4);
    // With no remembered order the provider's order is taken as it comes, and the ids returned are
    // what the next call needs as its memory.
    auto order = orderedCycleWindows({}, {b, a, c});
    EXPECT_EQ(titles(order.windows), (Strings{"B", "A", "C"}));
    EXPECT_EQ(order.order, (std::vector<Uuid>{b.id, a.id, c.id}));
    // The provider lists them in another order now, with D new and A closed.
    order = orderedCycleWindows(order.order, {d, c, b});
    // Remembered B, A, C meets the new list D, C, B: B and C keep their relative places, A falls
    // out, and D goes to the end although the provider lists it first.
    EXPECT_EQ(titles(order.windows), (Strings{"B", "C", "D"}));
    // A snapshot given twice counts once, as its later copy.
    auto renamed = c;
    // The copy keeps the id of C, so it takes C's place in the middle instead of being appended
    // after D.
    renamed.title = "C2";
    EXPECT_EQ(titles(orderedCycleWindows(order.order, {b, c, d, renamed}).windows), (Strings{"B", "C2", "D"}));
}

AppBinding bindingFor(int number, AppIdentity app, std::int64_t displayOrder = 0) {
    AppBinding made;
    made.id = numbered(number);
    made.app = std::move(app);
    made.displayOrder = displayOrder;
    return made;
}

TEST(SwitchTypesTests, BindingMatchingByKeyThenByItsFields) {
    const auto url = FileURL::fromPath("/Applications/Mail.app", true);
    const auto otherURL = FileURL::fromPath("/Users/me/Apps/Mail.app", true);
    // Bindings 1 and 2 share a bundle identifier and differ by location, while 3 and 4 have no
    // bundle identifier, so the cases below can reach each by a different route.
    const std::vector<AppBinding> bindings{
        bindingFor(1, AppIdentity{"org.example.mail", std::nullopt, "Mail"}),
        bindingFor(2, AppIdentity{"org.example.mail", otherURL, "Mail (beta)"}),
        bindingFor(3, AppIdentity{std::nullopt, std::nullopt, "Scratchpad"}),
        bindingFor(4, AppIdentity{std::nullopt, url, "Mail"}),
    };
    struct Case {
        AppIdentity identity;
        // The number given to bindingFor, or nullopt when no binding should match.
        std::optional<int> expected;
    };
    // The first case finds binding 1 although the names differ. The third reaches binding 2
    // through a path with an extra "./". The last finds nothing although its name equals that of
    // bindings 1 and 4: a different bundle identifier is not rescued by a matching name.
    const Case cases[] = {
        {AppIdentity{"org.example.mail", std::nullopt, "Anything"}, 1},
        // By location: the "url:" key names the fourth.
        {AppIdentity{"org.example.mail", url, "Mail"}, 4},
        {AppIdentity{"org.example.mail", FileURL::fromPath("/Users/me/Apps/./Mail.app", true), "Mail"}, 2},
        {AppIdentity{std::nullopt, std::nullopt, "Scratchpad"}, 3},
        {AppIdentity{std::nullopt, std::nullopt, "Other"}, std::nullopt},
        {AppIdentity{"org.example.other", std::nullopt, "Mail"}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = bindingMatching(c.identity, bindings);
        // Both sides become optional ids, so "nothing found" compares equal to "nothing expected"
        // without reading through an empty result.
        EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.expected ? std::optional(numbered(*c.expected)) : std::nullopt)
            << c.identity.identityKey();
    }
}

TEST(SwitchTypesTests, ARequestForAnAppComesFromItsBindingInDisplayOrder) {
    AppIdentity mail{"org.example.mail", std::nullopt, "Mail"};
    // Comes first in the list passed below but has display order 5 against 1, so picking by list
    // position would choose the wrong binding.
    auto later = bindingFor(1, mail, 5);
    auto earlier = bindingFor(2, AppIdentity{"org.example.mail", std::nullopt, "Mail (work)"}, 1);
    // Differs from the policy expected for an app without a binding, which shows that the request
    // took it from the binding.
    earlier.minimizedWindowPolicy = MinimizedWindowPolicy::includeWhenCycling;
    // The request carries the binding's own identity, "Mail (work)", not the "Mail" that was asked
    // for.
    EXPECT_EQ(appSwitchRequest(mail, {later, earlier}, Source::cycleFocusedApp),
              (AppSwitchRequest{earlier.app, earlier.id, MinimizedWindowPolicy::includeWhenCycling, Source::cycleFocusedApp}));
    // Without a matching binding the identity passes through unchanged, with no binding id and the
    // ignoring policy.
    const AppIdentity stranger{"org.example.stranger", std::nullopt, "Stranger"};
    EXPECT_EQ(appSwitchRequest(stranger, {later, earlier}, Source::commandLine),
              (AppSwitchRequest{stranger, std::nullopt, MinimizedWindowPolicy::ignoreWhenCycling, Source::commandLine}));
}

TEST(SwitchTypesTests, RequestsCompareByEveryField) {
    const AppIdentity mail{"org.example.mail", std::nullopt, "Mail"};
    const AppSwitchRequest request{mail, std::nullopt, MinimizedWindowPolicy::ignoreWhenCycling, Source::directBinding};
    auto other = request;
    EXPECT_EQ(request, other);
    other.source = Source::urlAction;
    EXPECT_NE(request, other);
    // Starts again from the equal copy, so the next inequality can come from the binding id alone.
    other = request;
    other.bindingID = numbered(1);
    EXPECT_NE(request, other);
}

}  // namespace
}  // namespace torvane::switch_types_tests
