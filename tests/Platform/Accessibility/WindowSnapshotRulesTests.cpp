/*
 * Checks how accessibility elements become window snapshots, first through the bare acceptance
 * rules for role, subrole, minimized state and frame, then through a provider reading a simulated
 * desktop. That desktop holds a window for nearly each rule, so a listing shows at once which ones
 * get through. The fixture tests share the provider's table of handles, where a window's id is
 * kept from one call to the next. Later tests count private calls and journal attribute reads, so
 * the cost of a question is pinned down as well as its answer.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "Platform/Accessibility/WindowSnapshotRules.hpp"
#include "WindowProviderTestSupport.hpp"

namespace torvane::window_snapshot_rules_tests {
namespace {

using os::WindowDescription;

// The acceptance rules are run here as plain functions, without a desktop. A missing role or an
// unknown minimized state does not refuse a window, while a system dialog is refused even when its
// role is missing and it has the focus. Focus matters for the floating layout area alone: it does
// not help a sheet or a layout area of another subrole.
TEST(WindowSnapshotRulesTests, RolesSubrolesMinimizedAndSize) {
    struct Case {
        const char* label;
        std::string role;
        std::string subrole;
        std::optional<bool> minimized;
        bool focused;
        bool includeMinimized;
        bool accepted;
    };
    const Case cases[] = {
        {"standard window", "AXWindow", "AXStandardWindow", false, false, false, true},
        {"no role at all", "", "", std::nullopt, false, false, true},
        {"dialog", "AXWindow", "AXDialog", false, false, false, true},
        {"system dialog", "AXWindow", "AXSystemDialog", false, false, false, false},
        {"system dialog without role", "", "AXSystemDialog", false, true, false, false},
        {"floating layout area, focused", "AXLayoutArea", "AXFloatingWindow", false, true, false, true},
        {"floating layout area, not focused", "AXLayoutArea", "AXFloatingWindow", false, false, false, false},
        {"other layout area, focused", "AXLayoutArea", "AXStandardWindow", false, true, false, false},
        {"sheet, focused", "AXSheet", "", false, true, false, false},
        {"minimized", "AXWindow", "AXStandardWindow", true, false, false, false},
        {"minimized, asked for", "AXWindow", "AXStandardWindow", true, false, true, true},
        {"minimized unknown", "AXWindow", "AXStandardWindow", std::nullopt, false, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isAcceptedWindowElement(c.role, c.subrole, c.minimized, c.focused, c.includeMinimized), c.accepted)
            << c.label;
    }
    // The role rule is also asked on its own, without the minimized state, and has to agree with
    // the two floating layout area rows above.
    EXPECT_TRUE(isAcceptedWindowRole("AXLayoutArea", "AXFloatingWindow", true));
    EXPECT_FALSE(isAcceptedWindowRole("AXLayoutArea", "AXFloatingWindow", false));

    struct FrameCase {
        std::optional<Rect> frame;
        bool accepted;
    };
    // Both sides must be larger than 1: a 1 x 300 frame is refused although it is tall, and 1.5 x
    // 1.5 passes. A frame that is absent passes too, so a failed read does not make a window
    // disappear.
    for (const auto& c : {FrameCase{Rect(0, 0, 1, 300), false}, FrameCase{Rect(0, 0, 300, 1), false},
                          FrameCase{Rect(0, 0, 1.5, 1.5), true}, FrameCase{std::nullopt, true}}) {
        EXPECT_EQ(isAcceptedWindowFrame(c.frame), c.accepted);
    }
}

// Editor on one 1440 x 900 display with Spaces 1 and 2: windows of every kind on Space 1, and
// "Hidden" on Space 2.
os::DesktopBuilder editorDesktop() {
    // The returned function captures by value because it runs after this call has ended, when
    // references to the two parameters would dangle.
    const auto kind = [](std::optional<std::string> role, std::optional<std::string> subrole) {
        return [=](WindowDescription& window) {
            window.role = role;
            window.subrole = subrole;
        };
    };
    // Order counts in this chain. Each withWindow changes the window added just before it, and the
    // order of the window calls is the order in which the tests below expect the titles.
    return os::DesktopBuilder()
        .display(Rect(0, 0, 1440, 900), {1, 2})
        .app("Editor", "org.example.editor", 501)
        .window("Main", Rect(100, 125, 800, 600), 1)
        .withWindow([](WindowDescription& window) {
            // The blanks around the identifier are there to be trimmed; the snapshot is expected
            // to hold "main-window".
            window.identifier = "  main-window ";
            window.document = "file:///tmp/notes.txt";
            window.documentIsURL = true;
        })
        .window("Palette", Rect(0, 0, 200, 200), 1)
        .withWindow(kind("AXLayoutArea", "AXFloatingWindow"))
        .window("Alert", Rect(0, 0, 300, 200), 1)
        .withWindow(kind("AXWindow", "AXSystemDialog"))
        .window("Bare", Rect(0, 0, 300, 200), 1)
        .withWindow(kind(std::nullopt, std::nullopt))
        .window("Button", Rect(0, 0, 300, 200), 1)
        .withWindow(kind("AXButton", std::nullopt))
        .window("Sliver", Rect(0, 0, 1, 300), 1)
        .window("Dot", Rect(0, 0, 1.5, 1.5), 1)
        .window("   ", Rect(0, 0, 300, 200), 1)
        .withWindow([](WindowDescription& window) {
            // Identifier and document hold nothing but whitespace here, which has to come out as
            // no value and not as an empty string.
            window.identifier = " \n";
            window.document = "\t";
        })
        .window("Docked", Rect(0, 0, 300, 200), 1)
        .withWindow([](WindowDescription& window) { window.minimized = true; })
        .window("Hidden", Rect(200, 200, 500, 400), 2)
        .frontmost("Editor");
}

// Builds a fresh desktop and provider for each test, so focus changes, overridden attributes and
// registered handles do not leak from one test into the next.
class WindowSnapshotAssemblyTest : public testing::WindowProviderTest {
protected:
    WindowSnapshotAssemblyTest() : WindowProviderTest(editorDesktop()) {}

    // This initializer runs after the base class is constructed, so the desktop and the app with
    // process 501 already exist when the snapshot is taken.
    RunningAppSnapshot editor = app(501);
};

// Neither minimized windows nor window numbers are asked for in the first listing, which is why
// the snapshots carry no number and no Spaces.
TEST_F(WindowSnapshotAssemblyTest, DiscoveryAppliesTheRulesToEveryListedElement) {
    auto windows = provider->windows(editor, false, false);
    // Palette is an unfocused layout area, Alert a system dialog, Button has the wrong role,
    // Sliver is 1 point wide and Docked is minimized, so all five drop out. Hidden, on Space 2, is
    // not among the results either. The window titled with three blanks stays and gets the
    // placeholder title.
    EXPECT_EQ(titles(windows), (std::vector<std::string>{"Main", "Bare", "Dot", "Untitled Window"}));
    const auto& main = windows[0];
    EXPECT_EQ(main.ownerPID, 501);
    EXPECT_EQ(main.accessibilityIdentifier, "main-window");
    EXPECT_EQ(main.document, "file:///tmp/notes.txt");
    EXPECT_EQ(main.role, "AXWindow");
    EXPECT_EQ(main.subrole, "AXStandardWindow");
    EXPECT_TRUE(main.isFocused);
    // (100, 125) from the top of a 900-point screen is y = 900 - 125 - 600 from the bottom.
    EXPECT_EQ(main.bounds, Rect(100, 175, 800, 600));
    EXPECT_EQ(main.stableSortHint, 0);
    EXPECT_EQ(main.cgWindowID, std::nullopt);
    EXPECT_TRUE(main.spaceIDs.empty());
    EXPECT_EQ(main.activeSpaceID, std::nullopt);
    // A role that the element does not have becomes an empty string in the snapshot, whereas a
    // missing identifier or document stays an empty optional.
    EXPECT_EQ(windows[1].role, "");
    EXPECT_EQ(windows[3].accessibilityIdentifier, std::nullopt);
    EXPECT_EQ(windows[3].document, std::nullopt);
    // The timeout is read back from the window's own element, so discovery must have set it there
    // and not just on the application.
    EXPECT_EQ(desktop.accessibility().messagingTimeout(element("Main")), 0.8F);

    // Minimized windows come when asked for, marked as such.
    windows = provider->windows(editor, true, false);
    // Docked is the last of Space 1's windows to be added, so it is looked for at the end of the
    // list.
    ASSERT_EQ(windows.back().title, "Docked");
    EXPECT_TRUE(windows.back().isMinimized);
}

// Moves the focus to Palette and back, so the same element is accepted and then refused with
// nothing but the focus changed.
TEST_F(WindowSnapshotAssemblyTest, AFloatingLayoutAreaCountsOnlyAsTheFocusedWindow) {
    desktop.focusWindow(window("Palette"));
    const auto focused = provider->focusedWindow(editor, false);
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->title, "Palette");
    EXPECT_TRUE(focused->isFocused);
    // Palette now comes before Main, although it was added to the desktop after it.
    EXPECT_EQ(titles(provider->windows(editor, false, false)),
              (std::vector<std::string>{"Palette", "Main", "Bare", "Dot", "Untitled Window"}));
    desktop.focusWindow(window("Main"));
    EXPECT_EQ(titles(provider->windows(editor, false, false)),
              (std::vector<std::string>{"Main", "Bare", "Dot", "Untitled Window"}));
}

TEST_F(WindowSnapshotAssemblyTest, AWindowWhoseFrameCannotBeReadHasNoBounds) {
    // The position read alone fails while the size can still be read. Half a frame must give no
    // bounds at all, and the window must stay in the list, as the frame rule accepts a missing
    // frame.
    desktop.accessibility().failAttributeRead(element("Main"), os::AXAttribute::position, os::AXError::failure);
    const auto windows = provider->windows(editor, false, false);
    EXPECT_EQ(windows[0].title, "Main");
    EXPECT_EQ(windows[0].bounds, std::nullopt);
}

// Ids must survive repeated listings, since callers find a window's handle by its id. A lookup may
// succeed by element or by window number, but only within the same process.
TEST_F(WindowSnapshotAssemblyTest, ASnapshotKeepsItsIdWhileItsElementOrNumberStays) {
    const auto first = provider->windows(editor, false, true);
    const auto second = provider->windows(editor, false, true);
    // The sizes are asserted first because the loop uses one index for both lists.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].id, second[i].id);
    EXPECT_EQ(first[0].cgWindowID, window("Main"));
    EXPECT_EQ(first[0].spaceIDs, (std::vector<os::SpaceID>{1}));
    EXPECT_EQ(first[0].activeSpaceID, 1U);
    // The handle joins the process, the element and the window number, and it is found under the
    // id that the snapshot carries.
    EXPECT_EQ(provider->handlesByID().at(first[0].id),
              (AccessibilityWindowProvider::WindowHandle{501, element("Main"), window("Main")}));

    // A new element for the same window number keeps the id too.
    const auto id = first[0].id;
    // Element 99 belongs to no window of this desktop, so the lookup that follows can succeed by
    // the number alone.
    const auto stale = os::AXElement{501, 99};
    EXPECT_EQ(provider->existingWindowID(501, stale, window("Main")), id);
    // Element and number are both known here, yet process 502 does not own them, so there is no
    // match.
    EXPECT_EQ(provider->existingWindowID(502, element("Main"), window("Main")), std::nullopt);
    EXPECT_EQ(provider->existingWindowID(501, window("Main")), id);
    // Looking up with the stale element did not replace the tracked one: the handle still holds
    // Main's real element.
    EXPECT_EQ(provider->trackedHandle(501, window("Main"))->element, element("Main"));
}

// The third argument of windows decides whether the private window number and Space functions are
// used at all.
TEST_F(WindowSnapshotAssemblyTest, WithoutWindowNumbersNoPrivateCallIsMade) {
    auto& symbols = desktop.privateSymbols();
    // Counting starts over here, so calls made while the fixture was set up cannot spoil the zero
    // below.
    symbols.resetCallCounts();
    provider->windows(editor, true, false);
    EXPECT_EQ(symbols.totalCallCount(), 0U);
    provider->windows(editor, true, true);
    EXPECT_GT(symbols.callCount(os::PrivateSymbolName::axUIElementGetWindow), 0U);
    EXPECT_GT(symbols.callCount(os::PrivateSymbolName::copySpacesForWindows), 0U);
}

// Asking for the focused window gives it a number, a Space and a registered handle, unlike a
// listing without window numbers.
TEST_F(WindowSnapshotAssemblyTest, TheFocusedWindowIsRegisteredWithItsPlaceInTheList) {
    const auto focused = provider->focusedWindow(editor, false);
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->stableSortHint, 0);
    EXPECT_EQ(focused->cgWindowID, window("Main"));
    EXPECT_EQ(focused->activeSpaceID, 1U);
    EXPECT_TRUE(provider->handlesByID().contains(focused->id));
    // A second question must find the registered window again. A new id would also leave two
    // handles behind, which the size check below would show.
    EXPECT_EQ(provider->focusedWindow(editor, false)->id, focused->id);
    EXPECT_EQ(provider->handlesByID().size(), 1U);

    // A focused window that the app leaves out of its list sorts after the listed ones.
    desktop.accessibility().overrideAttribute(os::AXElement::application(501), os::AXAttribute::windows,
                              std::vector<os::AXElement>{element("Bare")});
    // The list now holds Bare alone, in place 0. Main is not in it, so its hint is the length of
    // the list, 1.
    EXPECT_EQ(provider->focusedWindow(editor, false)->stableSortHint, 1);

    // A minimized focused window only when asked for; no focused window gives nothing.
    desktop.accessibility().overrideAttribute(os::AXElement::application(501), os::AXAttribute::focusedWindow, element("Docked"));
    EXPECT_FALSE(provider->focusedWindow(editor, false));
    EXPECT_TRUE(provider->focusedWindow(editor, true)->isMinimized);
    desktop.accessibility().failAttributeRead(os::AXElement::application(501), os::AXAttribute::focusedWindow, os::AXError::noValue);
    EXPECT_FALSE(provider->focusedWindow(editor, true));
}

// Whether a window is the focused one, asked again and again while a focus settles: the answer the
// whole snapshot gives, from the focused element's number and the reads of the rules only.
TEST_F(WindowSnapshotAssemblyTest, ALookAtTheFocusedWindowByNumberAnswersAsItsSnapshot) {
    struct Case {
        const char* focused;
        bool includeMinimized;
    };
    // Main and Palette should be accepted, while Alert, Button and Sliver each fail a different
    // rule. Docked comes twice because its answer turns on the flag.
    const Case cases[] = {{"Main", false},  {"Palette", false}, {"Alert", false}, {"Button", false},
                          {"Sliver", false}, {"Docked", false},  {"Docked", true}};
    const auto application = os::AXElement::application(501);
    for (const auto& c : cases) {
        desktop.accessibility().overrideAttribute(application, os::AXAttribute::focusedWindow, element(c.focused));
        // The full snapshot serves as the expected answer, so both ways of asking must change
        // together when a rule changes.
        const bool whole = provider->focusedWindow(editor, c.includeMinimized).has_value();
        // The result is an optional bool and is compared with a value on purpose: tested as a
        // condition, an optional that holds false would count as true.
        EXPECT_EQ(provider->isFocusedWindow(editor, c.includeMinimized, window(c.focused)), whole) << c.focused;
        EXPECT_EQ(provider->isFocusedWindow(editor, c.includeMinimized, window("Hidden")), false) << c.focused;
    }

    // Neither a title, nor the app's list, nor Spaces are read; nothing is registered.
    desktop.accessibility().overrideAttribute(application, os::AXAttribute::focusedWindow, element("Main"));
    // The table is copied before the look, so that it can be compared with the one left
    // afterwards.
    const auto handles = provider->handlesByID();
    desktop.clearJournal();
    desktop.privateSymbols().resetCallCounts();
    // Reads are journaled from here on. The comparisons below are exact, so the journal has to be
    // empty before the first look.
    desktop.accessibility().setJournalsAttributeReads(true);
    EXPECT_EQ(provider->isFocusedWindow(editor, true, window("Main")), true);
    // Builds the event expected for one successful read. The window is empty for a read on the
    // application element, which belongs to no single window.
    const auto read = [&](std::optional<os::WindowID> window, const char* attribute) {
        return os::DesktopEvent{os::DesktopEventKind::attributeRead, 501, window, fmt::format("{} success", attribute)};
    };
    const auto main = window("Main");
    // The order is part of the check: the focused element first, then role, subrole and minimized
    // state, and the frame's two halves last.
    EXPECT_EQ(desktop.journal(), (std::vector<os::DesktopEvent>{read(std::nullopt, "AXFocusedWindow"), read(main, "AXRole"),
                                                                read(main, "AXSubrole"), read(main, "AXMinimized"),
                                                                read(main, "AXPosition"), read(main, "AXSize")}));
    EXPECT_EQ(desktop.privateSymbols().callCount(os::PrivateSymbolName::copySpacesForWindows), 0U);
    // Another window's number ends the look once the focused element's is read.
    desktop.clearJournal();
    EXPECT_EQ(provider->isFocusedWindow(editor, true, window("Hidden")), false);
    EXPECT_EQ(desktop.journal(), (std::vector<os::DesktopEvent>{read(std::nullopt, "AXFocusedWindow")}));
    EXPECT_EQ(provider->handlesByID(), handles);

    // An element that names no window leaves the answer to a whole snapshot; no focused window is none.
    desktop.accessibility().overrideAttribute(application, os::AXAttribute::focusedWindow, os::AXElement{501, 99});
    // No value means that the number could not settle the question. It must stay distinct from
    // false, which the next check expects when there is no focused window.
    EXPECT_EQ(provider->isFocusedWindow(editor, true, main), std::nullopt);
    desktop.accessibility().failAttributeRead(application, os::AXAttribute::focusedWindow, os::AXError::noValue);
    EXPECT_EQ(provider->isFocusedWindow(editor, true, main), false);
}

// Covers a snapshot made from a window server entry, which has no accessibility element to read
// from. The role is then taken to be a window, the subrole stays empty, and bounds, number, Spaces
// and sort hint are carried over unchanged.
TEST_F(WindowSnapshotAssemblyTest, AWindowServerSnapshotFallsBackOnTheAppsName) {
    // The title is blank on purpose, so that the app's name has to take its place. The last value,
    // 7, is the sort hint.
    CGWindowSnapshot listed{window("Hidden"), 501, "  ", Rect(200, 200, 500, 400), 0, 1.0, false, {2}, 1, 7};
    auto snapshot = provider->makeWindowServerSnapshot(listed, editor);
    EXPECT_EQ(snapshot.title, "Editor");
    EXPECT_EQ(snapshot.role, "AXWindow");
    EXPECT_EQ(snapshot.subrole, "");
    EXPECT_EQ(snapshot.bounds, Rect(200, 200, 500, 400));
    EXPECT_EQ(snapshot.stableSortHint, 7);
    EXPECT_EQ(snapshot.cgWindowID, window("Hidden"));
    EXPECT_EQ(snapshot.spaceIDs, (std::vector<os::SpaceID>{2}));
    EXPECT_FALSE(snapshot.isMinimized || snapshot.isFocused);
    listed.title = " Hidden ";
    // A title with text in it wins over the app's name and loses its surrounding blanks.
    EXPECT_EQ(provider->makeWindowServerSnapshot(listed, editor).title, "Hidden");
}

}  // namespace
}  // namespace torvane::window_snapshot_rules_tests
