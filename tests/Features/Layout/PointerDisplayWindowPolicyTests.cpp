/*
 * Covers the rules that choose a window on the display under the pointer and cycle through an
 * application's windows. Windows are filtered by Space and by position, one of the rest is
 * preferred, and a remembered cycle fills in when the live list holds just the focused window.
 * Identity matters throughout: window numbers are compared first and ids only when a number is
 * lacking. The builder functions create the snapshots, with Space 1 and no window number unless
 * told otherwise.
 */
#include <gtest/gtest.h>

#include "Features/Layout/PointerDisplayWindowPolicy.hpp"
#include "Settings/SettingsTestSupport.hpp"

namespace torvane::pointer_display_window_policy_tests {
namespace {

using testing::numbered;
using Strings = std::vector<std::string>;

WindowSnapshot window(std::string title, std::optional<Rect> bounds, std::vector<os::SpaceID> spaces = {1},
                      std::optional<os::WindowID> number = std::nullopt, bool focused = false) {
    WindowSnapshot made;
    // The counter outlives each call, so every window gets its own id, even when titles and bounds
    // are equal.
    static int nextID = 1;
    made.id = numbered(nextID++);
    made.title = std::move(title);
    made.bounds = bounds;
    made.spaceIDs = std::move(spaces);
    made.cgWindowID = number;
    made.isFocused = focused;
    return made;
}

Strings titles(const std::vector<WindowSnapshot>& windows) {
    Strings result;
    for (const auto& w : windows) result.push_back(w.title);
    return result;
}

os::Screen screen(os::DisplayID id, const Rect& frame) {
    os::Screen made;
    made.displayID = id;
    made.frame = frame;
    made.visibleFrame = frame;
    return made;
}

const Rect screenFrame(0, 0, 1000, 800);
const Point pointer{900, 700};

TEST(PointerDisplayWindowPolicyTests, WhichWindowsCountAsOnThePointersDisplay) {
    struct Case {
        const char* name;
        WindowSnapshot window;
        bool ignoringSpaces;
        bool expected;
    };
    // Position is tested at its limits. At x -200 a 400 wide window has 200 points on the screen,
    // exactly half, and counts; at -201 it has 199 and its centre is at -1, so it does not.
    // Sharing only the edge at x 1000 is no overlap. A window with no listed Space passes the
    // Space filter, and one shown Space among several is enough.
    const Case cases[] = {
        {"under the pointer", window("w", Rect(850, 650, 100, 100)), false, true},
        {"inside the screen", window("w", Rect(100, 100, 300, 200)), false, true},
        {"centre on the screen, mostly off", window("w", Rect(-300, 100, 700, 200)), false, true},
        {"exactly half on the screen", window("w", Rect(-200, 100, 400, 200)), false, true},
        {"less than half, centre off", window("w", Rect(-201, 100, 400, 200)), false, false},
        {"only touching the screen's edge", window("w", Rect(1000, 100, 400, 200)), false, false},
        {"without bounds", window("w", std::nullopt), false, false},
        {"on another Space", window("w", Rect(100, 100, 300, 200), {2}), false, false},
        {"on another Space, Spaces ignored", window("w", Rect(100, 100, 300, 200), {2}), true, true},
        {"on several Spaces, one of them shown", window("w", Rect(100, 100, 300, 200), {2, 1}), false, true},
        {"on no known Space", window("w", Rect(100, 100, 300, 200), {}), false, true},
    };
    for (const auto& c : cases) {
        // Each window is tried alone, so a result of size 1 means that it was kept.
        EXPECT_EQ(windowsOnPointerDisplay({c.window}, c.ignoringSpaces, screenFrame, 1, pointer).size() == 1, c.expected) << c.name;
    }
    // Without a known current Space the Space filter is skipped.
    EXPECT_EQ(windowsOnPointerDisplay({window("w", Rect(100, 100, 300, 200), {2})}, false, screenFrame, std::nullopt, pointer).size(), 1u);
}

TEST(PointerDisplayWindowPolicyTests, ThePreferredWindowIsFocusedAndUnderThePointerWhenItCanBe) {
    // The current Space is 1, and the pointer at (900, 700) lies inside the frames of "under",
    // "focused under" and "hidden".
    const PointerDisplayContext context{pointer, screen(2, screenFrame), 1};
    const auto under = window("under", Rect(800, 600, 200, 200));
    const auto focusedUnder = window("focused under", Rect(700, 600, 300, 200), {1}, std::nullopt, true);
    const auto focused = window("focused", Rect(0, 0, 200, 200), {1}, std::nullopt, true);
    const auto plain = window("plain", Rect(0, 0, 200, 200));
    const auto elsewhere = window("elsewhere", Rect(2000, 0, 200, 200));
    const auto hidden = window("hidden", Rect(800, 600, 200, 200), {2}, std::nullopt, true);
    struct Case {
        std::vector<WindowSnapshot> windows;
        std::optional<std::string> expected;
    };
    // The order of preference is focused and under the pointer, under the pointer, focused, then
    // any window on the display. Winners stand last in their lists, so simply taking the first
    // window would fail. "hidden" is focused and under the pointer, yet its Space rules it out.
    const Case cases[] = {
        {{plain, under, focused, focusedUnder}, "focused under"},
        {{plain, focused, under}, "under"},
        {{plain, focused}, "focused"},
        {{elsewhere, plain}, "plain"},
        {{elsewhere, hidden}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto preferred = preferredPointerDisplayWindow(c.windows, context);
        EXPECT_EQ(preferred ? std::optional(preferred->title) : std::nullopt, c.expected) << ::testing::PrintToString(titles(c.windows));
    }
}

TEST(PointerDisplayWindowPolicyTests, RememberedCyclesServeOnlyALoneFocusedWindow) {
    const auto a = window("a", Rect(0, 0, 100, 100), {1}, 11);
    const auto b = window("b", Rect(0, 0, 100, 100), {2}, 12);
    const auto c = window("c", Rect(0, 0, 100, 100), {2}, 13);
    const auto unnumbered = window("x", Rect(0, 0, 100, 100));
    // Windows without a number are left out of the memory, and order is kept. With just one
    // numbered window left there is nothing to cycle through, so the next line expects no value.
    EXPECT_EQ(titles(*pointerDisplayCycleToRemember({a, unnumbered, b, c})), (Strings{"a", "b", "c"}));
    EXPECT_FALSE(pointerDisplayCycleToRemember({a, unnumbered}));

    const PointerWindowCycleKey key{"org.example.mail", 2};
    // The key pairs an application with a display, so each display has its own remembered order.
    const PointerWindowCycleMemory memory{{key, {a, b, c}}};
    // The focused window after a reread: another id, the same window number.
    auto focusedAgain = b;
    focusedAgain.id = numbered(9999);
    // The cycle starts after the focused window and wraps round: from b in a, b, c it gives c,
    // then a. The match is by window number, as the id has changed.
    EXPECT_EQ(titles(rememberedPointerCycle(focusedAgain, {focusedAgain}, memory, key)), (Strings{"c", "a"}));
    // Not alone on the display: the live list serves.
    EXPECT_TRUE(rememberedPointerCycle(b, {b, c}, memory, key).empty());
    // Nothing remembered for this display, or the focused window is not in the memory.
    EXPECT_TRUE(rememberedPointerCycle(b, {b}, memory, PointerWindowCycleKey{"org.example.mail", 1}).empty());
    // This window has neither a number nor an id that occurs in the memory.
    EXPECT_TRUE(rememberedPointerCycle(unnumbered, {unnumbered}, memory, key).empty());
    // A remembered duplicate of the focused window is left out.
    const PointerWindowCycleMemory twice{{key, {a, b, c, focusedAgain}}};
    // The copy of b has another id but the same number, so it is dropped along with b itself.
    EXPECT_EQ(titles(rememberedPointerCycle(b, {b}, twice, key)), (Strings{"c", "a"}));

    const PointerWindowCycleMemory several{{key, {a, b}}, {PointerWindowCycleKey{"org.example.notes", 1}, {a, c}}};
    // The second argument names the applications to keep; entries of any other are removed for all
    // displays.
    const auto pruned = prunedPointerWindowCycleMemory(several, {"org.example.notes"});
    ASSERT_EQ(pruned.size(), 1u);
    EXPECT_EQ(pruned.begin()->first.appID, "org.example.notes");
}

TEST(PointerDisplayWindowPolicyTests, SameWindowRuleRotationAndTheScreenUnderAPoint) {
    auto a = window("a", std::nullopt, {}, 11);
    auto b = a;
    b.id = numbered(424242);
    // Both have number 11, so they are the same window although the ids differ.
    EXPECT_TRUE(isSameWindow(a, b));
    b.cgWindowID = 12;
    EXPECT_FALSE(isSameWindow(a, b));
    // With a number on one side only, numbers cannot decide and ids do: they differ here, and
    // match once b takes over a's id.
    b.cgWindowID.reset();
    EXPECT_FALSE(isSameWindow(a, b));
    b.id = a.id;
    EXPECT_TRUE(isSameWindow(a, b));

    const std::vector<WindowSnapshot> list{window("0", {}), window("1", {}), window("2", {}), window("3", {})};
    // The window at the given index is left out: after index 1 come 2 and 3, then 0. A list of one
    // therefore gives nothing.
    EXPECT_EQ(titles(rotatedWindows(1, list)), (Strings{"2", "3", "0"}));
    EXPECT_EQ(titles(rotatedWindows(3, list)), (Strings{"0", "1", "2"}));
    EXPECT_TRUE(rotatedWindows(0, {window("only", {})}).empty());

    // The second screen spans x 1440 to 3360 and y -180 to 900, so (1500, -100) is on it despite
    // the negative y. The corner (0, 0) belongs to the first screen, while (-1, 0) is on neither.
    const std::vector<os::Screen> screens{screen(1, Rect(0, 0, 1440, 900)),
                                          screen(2, Rect(1440, -180, 1920, 1080))};
    EXPECT_EQ(screenContaining(Point{1500, -100}, screens)->displayID, 2u);
    EXPECT_EQ(screenContaining(Point{0, 0}, screens)->displayID, 1u);
    EXPECT_FALSE(screenContaining(Point{-1, 0}, screens));
}

}  // namespace
}  // namespace torvane::pointer_display_window_policy_tests
