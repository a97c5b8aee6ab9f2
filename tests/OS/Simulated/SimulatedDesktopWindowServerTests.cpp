/*
 * Checks what the simulated window server tells its readers: window lists, per-owner entries and
 * change counts, Spaces through private functions, screens, and pointer events. The tests share
 * one seeded desktop, change it through its own calls and compare the next answer with the one
 * before. Whole lists serve as the yardstick for the per-owner answers, which may be refused when
 * they can't be given apart. Simulated time and queued notifications move when a test advances the
 * world, so late effects are checked before and after that step.
 */
#include <array>
#include <chrono>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OS/Simulated/SimulatedWorld.hpp"
#include "SimulatedDesktopTestSupport.hpp"

namespace torvane::os::simulated_desktop_window_server_tests {
namespace {

using nlohmann::json;
using testing::editor;
using testing::privateFunction;
using testing::viewer;

// Adds two unusual windows to the shared desktop. The seeded order is Alpha, Beta, Palette, Photo,
// Desktop, and many positions expected below rest on it.
DesktopBuilder twoDisplays() {
    return testing::twoDisplays(
        [](DesktopBuilder& builder) {
            // Runs while Editor is the app being built, so Palette becomes Editor's third window.
            // It is on both Spaces of the first display, which keeps it on screen when that
            // display switches.
            builder.window("Palette", Rect(40, 40, 200, 300)).withWindow([](WindowDescription& window) {
                window.allSpaces = true;
                window.layer = 3;
            });
        },
        [](DesktopBuilder& builder) {
            // Runs after Photo was added, so this window belongs to Viewer although it covers the
            // first display. Being a desktop element, it drops out of lists asked for with
            // excludeDesktopElements.
            builder.window("Desktop", Rect(0, 0, 1440, 900), 1).withWindow([](WindowDescription& window) {
                window.desktopElement = true;
                window.layer = -2147483623;
            });
        });
}

// An entry without a name becomes "?" instead of being skipped, so the result keeps the length and
// positions of the list.
std::vector<std::string> titles(const std::vector<WindowInfo>& list) {
    std::vector<std::string> result;
    for (const auto& entry : list) result.push_back(entry.name.value_or("?"));
    return result;
}

// Leaves the other fields at their defaults, to stand for an entry that lacks what a reader would
// normally expect.
WindowInfo numberOnly(WindowID number) {
    WindowInfo entry;
    entry.number = number;
    return entry;
}

class SimulatedDesktopWindowServerTest : public testing::TwoDisplayDesktopTest {
protected:
    SimulatedDesktopWindowServerTest() : TwoDisplayDesktopTest(twoDisplays()) {}

    // Most reads go through this reference, while calls that steer the simulation, such as
    // insertWindowListEntry, are made on desktop.windowServer().
    WindowServer& server = desktop.windowServer();
    WindowID palette = *desktop.windowTitled("Palette");
};

TEST_F(SimulatedDesktopWindowServerTest, TheFullListHoldsEverySpaceTheOnScreenListOnlyShownOnes) {
    using namespace WindowListOption;
    EXPECT_EQ(titles(*server.copyWindowInfo(excludeDesktopElements, 0)),
              (std::vector<std::string>{"Alpha", "Beta", "Palette", "Photo"}));
    EXPECT_EQ(titles(*server.copyWindowInfo(all, 0)),
              (std::vector<std::string>{"Alpha", "Beta", "Palette", "Photo", "Desktop"}));
    // The first display shows Space 1, so Beta on Space 2 is missing. Palette stays, and Photo is
    // there because the second display shows Space 3.
    EXPECT_EQ(titles(*server.copyWindowInfo(onScreenOnly | excludeDesktopElements, 0)),
              (std::vector<std::string>{"Alpha", "Palette", "Photo"}));
    // The window asked about is itself left out, and so is the off-screen Beta. Desktop is
    // included because the option to exclude it wasn't given.
    EXPECT_EQ(titles(*server.copyWindowInfo(onScreenBelowWindow, alpha)),
              (std::vector<std::string>{"Palette", "Photo", "Desktop"}));

    const auto list = *server.copyWindowInfo(excludeDesktopElements, 0);
    EXPECT_EQ(list[0], (WindowInfo{.number = alpha,
                                   .ownerPID = 501,
                                   .ownerName = "Editor",
                                   .bounds = Rect(100, 100, 800, 600),
                                   .layer = 0,
                                   .alpha = 1.0,
                                   .name = "Alpha",
                                   .isOnscreen = true}));
    EXPECT_FALSE(list[1].isOnscreen);
    EXPECT_EQ(list[2].layer, 3);

    // Readers must cope with odd entries and with no list at all.
    desktop.windowServer().insertWindowListEntry(1, numberOnly(77));
    // The position counts from zero, so the extra entry follows Alpha.
    EXPECT_EQ((*server.copyWindowInfo(excludeDesktopElements, 0))[1], numberOnly(77));
    // An unavailable list is no value at all, which differs from an empty list, so readers must
    // check before they dereference.
    desktop.windowServer().setWindowListAvailable(false);
    EXPECT_FALSE(server.copyWindowInfo(excludeDesktopElements, 0));
}

TEST_F(SimulatedDesktopWindowServerTest, TheSameListIsHandedOutUntilSomethingItShowsChanges) {
    using namespace WindowListOption;
    const auto first = server.copyWindowInfo(excludeDesktopElements, 0);
    EXPECT_EQ(server.copyWindowInfo(excludeDesktopElements, 0), first);
    desktop.activateApp(viewer);  // only the order and focus change
    EXPECT_NE(server.copyWindowInfo(excludeDesktopElements, 0), first);

    // Each kind of change shows in the next list, and a list handed out earlier stays as it was.
    const std::vector<std::pair<std::string, std::function<void()>>> changes{
        {"title", [&] { desktop.setWindowTitle(alpha, "Renamed"); }},
        {"frame", [&] { desktop.windowFrames().setWindowFrame(alpha, Rect(10, 10, 500, 400)); }},
        {"Space", [&] { desktop.switchSpace(1, 2); }},
        {"minimized", [&] { desktop.setWindowMinimized(beta, true); }},
        {"hidden", [&] { desktop.hideApp(editor); }},
        {"extra entry", [&] { desktop.windowServer().insertWindowListEntry(0, numberOnly(5)); }},
    };
    // The changes run in turn on one desktop and build on each other. Beta is on Space 2, which is
    // shown from the third change on, so it is on screen by the time the next one minimizes it.
    // Reordering the rows can leave a change with nothing to show.
    for (const auto& [label, change] : changes) {
        SCOPED_TRACE(label);
        const auto before = server.copyWindowInfo(excludeDesktopElements, 0);
        // A copy of the entries themselves, so that a list altered in place after it was handed
        // out would be noticed.
        const std::vector<WindowInfo> kept = *before;
        change();
        const auto after = server.copyWindowInfo(excludeDesktopElements, 0);
        EXPECT_NE(*after, kept);
        EXPECT_EQ(*before, kept);
    }
    // Another request is answered for itself.
    EXPECT_NE(*server.copyWindowInfo(all, 0), *server.copyWindowInfo(excludeDesktopElements, 0));
}

// What the whole list would give for one owner: its entries, each with its position.
std::vector<PositionedWindowInfo> ownerEntriesIn(const std::vector<WindowInfo>& list, ProcessID owner) {
    // The position is the index in the whole list, not among the owner's entries. In the seeded
    // list with desktop elements, Viewer gets Photo at 3 and Desktop at 4.
    std::vector<PositionedWindowInfo> entries;
    for (std::size_t position = 0; position < list.size(); ++position) {
        if (list[position].ownerPID == owner) entries.push_back({position, list[position]});
    }
    return entries;
}

// Development builds also check every answer given apart against a list built anew.
TEST_F(SimulatedDesktopWindowServerTest, OneOwnersEntriesAreThoseOfTheWholeListWithTheirPositions) {
    using namespace WindowListOption;
    const std::vector<std::pair<std::string, std::function<void()>>> changes{
        {"as seeded", [] {}},
        {"order", [&] { desktop.activateApp(viewer); }},
        {"Space", [&] { desktop.switchSpace(1, 2); }},
        {"minimized", [&] { desktop.setWindowMinimized(beta, true); }},
        {"title and frame", [&] {
             desktop.setWindowTitle(alpha, "Renamed");
             desktop.windowFrames().setWindowFrame(alpha, Rect(10, 10, 500, 400));
         }},
        {"desktop element closed", [&] { desktop.closeWindow(*desktop.windowTitled("Desktop")); }},
        {"app gone", [&] { desktop.terminateApp(editor); }},
    };
    // No app has pid 9999. An owner without windows must still get an answer, an empty one, since
    // a missing value means that the whole list has to be read instead.
    const std::vector<ProcessID> owners{editor, viewer, ProcessID{9999}};
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(changes[i].first);
        changes[i].second();
        // One owner is asked per step, because reads of many apps after one change are left to the
        // whole list and would fail the assertion below. The steps cycle through the owners: step
        // 3 asks for Editor after Beta was minimized, and step 6 asks for Editor again after it
        // has quit.
        const ProcessID owner = owners[i % owners.size()];
        for (const auto options : {all, excludeDesktopElements}) {
            SCOPED_TRACE(::testing::Message() << "options " << options << ", owner " << owner);
            const auto owned = server.copyWindowInfoOfOwner(owner, options);
            ASSERT_TRUE(owned.has_value());
            EXPECT_EQ(*owned, ownerEntriesIn(*server.copyWindowInfo(options, 0), owner));
        }
    }
}

TEST_F(SimulatedDesktopWindowServerTest, ReadsOfManyAppsAfterAChangeShareOneListBuiltAnew) {
    using namespace WindowListOption;
    desktop.activateApp(viewer);
    // The first reads after a change are answered apart; past a few, they are a pass over the
    // apps, left to the whole list.
    int answeredApart = 0;
    // Even reads ask for Editor and odd ones for Viewer, with no change to the desktop in between.
    for (int read = 0; read < 20; ++read) {
        if (server.copyWindowInfoOfOwner(read % 2 ? viewer : editor, excludeDesktopElements)) ++answeredApart;
    }
    // The bounds leave the exact limit open: more than one read must be answered apart, and at
    // least one of the twenty must be refused.
    EXPECT_GT(answeredApart, 1);
    EXPECT_LT(answeredApart, 20);
    const auto list = server.copyWindowInfo(excludeDesktopElements, 0);
    EXPECT_FALSE(server.copyWindowInfoOfOwner(editor, excludeDesktopElements).has_value());
    // A refused read must not disturb the whole list, which is still the one handed out before it.
    EXPECT_EQ(server.copyWindowInfo(excludeDesktopElements, 0), list);
    // A new change starts the allowance over, so the next read is answered apart again.
    desktop.activateApp(editor);
    EXPECT_TRUE(server.copyWindowInfoOfOwner(viewer, excludeDesktopElements).has_value());
}

TEST_F(SimulatedDesktopWindowServerTest, OneOwnersEntriesAreHandedOutAgainUntilTheyChange) {
    using namespace WindowListOption;
    desktop.activateApp(viewer);
    const auto first = server.copyWindowInfoOfOwner(editor, excludeDesktopElements);
    const auto again = server.copyWindowInfoOfOwner(editor, excludeDesktopElements);
    ASSERT_TRUE(first && again);
    EXPECT_EQ(*first, *again);
    // Entries handed out stay as they were, whatever changes after.
    const auto heldEntry = (*first)[0].entry;
    // The switch takes Alpha off screen and brings Beta on, so Editor's entries differ from those
    // held in `first`.
    desktop.switchSpace(1, 2);
    const auto changed = server.copyWindowInfoOfOwner(editor, excludeDesktopElements);
    ASSERT_TRUE(changed);
    EXPECT_EQ((*first)[0].entry, heldEntry);
    EXPECT_EQ(*changed, ownerEntriesIn(*server.copyWindowInfo(excludeDesktopElements, 0), editor));
}

TEST_F(SimulatedDesktopWindowServerTest, OneOwnersEntriesAreLeftToTheWholeListWhereTheOrderAloneCannotPlaceThem) {
    using namespace WindowListOption;
    // Positions on an on-screen list, or relative to a window, depend on more than the owner's
    // place in the order, so the caller gets no value and must read the whole list.
    EXPECT_FALSE(server.copyWindowInfoOfOwner(editor, onScreenOnly).has_value());
    EXPECT_FALSE(server.copyWindowInfoOfOwner(editor, onScreenAboveWindow | excludeDesktopElements).has_value());
    desktop.windowServer().setWindowListAvailable(false);
    EXPECT_FALSE(server.copyWindowInfoOfOwner(editor, excludeDesktopElements).has_value());
    // Made available again so that the refusal below is due to the inserted entry alone.
    desktop.windowServer().setWindowListAvailable(true);
    // An extra entry at 0 pushes the real windows back by one, so Alpha would be at 1 although it
    // is first in the window order.
    desktop.windowServer().insertWindowListEntry(0, numberOnly(5));
    EXPECT_FALSE(server.copyWindowInfoOfOwner(editor, excludeDesktopElements).has_value());
}

TEST_F(SimulatedDesktopWindowServerTest, AnOwnersWindowChangeCountMovesWithWhatAReaderSeesOfItsWindows) {
    // `moves` tells whether Editor's count is expected to change. `apply` gets the desktop to act
    // on and Beta's id, which some cases don't need.
    struct Case {
        const char* change;
        std::function<void(SimulatedDesktop&, WindowID)> apply;
        bool moves;
    };
    const std::vector<Case> cases{
        {"frame", [](SimulatedDesktop& d, WindowID w) { d.windowFrames().setWindowFrame(w, Rect(0, 0, 300, 200)); }, true},
        {"title", [](SimulatedDesktop& d, WindowID w) { d.setWindowTitle(w, "Renamed"); }, true},
        {"minimized", [](SimulatedDesktop& d, WindowID w) { d.setWindowMinimized(w, true); }, true},
        {"other Space", [](SimulatedDesktop& d, WindowID w) { d.moveWindowToSpace(w, 1); }, true},
        {"closed", [](SimulatedDesktop& d, WindowID w) { d.closeWindow(w); }, true},
        {"opened", [](SimulatedDesktop& d, WindowID) { d.addWindow(editor, WindowDescription{.title = "New"}); }, true},
        {"hidden", [](SimulatedDesktop& d, WindowID) { d.hideApp(editor); }, true},
        {"element refuses a read", [](SimulatedDesktop& d, WindowID w) {
             d.accessibility().failAttributeRead(d.windowElement(w), "AXTitle", AXError::cannotComplete);
         }, true},
        {"Space shown", [](SimulatedDesktop& d, WindowID) { d.switchSpace(1, 2); }, false},
        {"focused", [](SimulatedDesktop& d, WindowID w) { d.focusWindow(w); }, false},
        {"other app activated", [](SimulatedDesktop& d, WindowID) { d.activateApp(viewer); }, false},
    };
    for (const auto& [change, apply, moves] : cases) {
        // A new world for each case keeps the changes apart, so a count can't move because of an
        // earlier row.
        SimulatedWorld fresh(twoDisplays());
        auto& windows = fresh.desktop.windowServer();
        const auto before = windows.windowChangeCount(editor);
        const auto viewerBefore = windows.windowChangeCount(viewer);
        ASSERT_TRUE(before && viewerBefore);
        apply(fresh.desktop, *fresh.desktop.windowTitled("Beta"));
        // The rows marked false alter which windows are shown, focused or in front. Switching the
        // Space changes isOnscreen in the list but not this count, so an unchanged count doesn't
        // mean that the whole list is unchanged.
        EXPECT_EQ(windows.windowChangeCount(editor) != before, moves) << change;
        // Viewer's count must hold still in all the cases, even when Viewer is the app activated.
        EXPECT_EQ(windows.windowChangeCount(viewer), viewerBefore) << change;
    }
    // An app that quits takes its number with it: every count moves, since the number may return.
    const auto viewerBefore = server.windowChangeCount(viewer);
    desktop.terminateApp(editor);
    EXPECT_NE(server.windowChangeCount(viewer), viewerBefore);
}

TEST(SimulatedWindowServer, ALateSettlingFrameShowsInTheListWhenDue) {
    SimulatedWorld world(DesktopBuilder()
                             .display(Rect(0, 0, 1440, 900))
                             .app("Editor", "org.example.editor", editor)
                             .window("Slow", Rect(0, 0, 200, 200))
                             .withWindow([](WindowDescription& window) { window.settleMilliseconds = 200; }));
    auto& desktop = world.desktop;
    const auto slow = *desktop.windowTitled("Slow");
    // Reads a new list on each call, so it gives the width a reader would see at that moment. Slow
    // is the one window, hence entry 0.
    const auto width = [&] {
        const auto list = desktop.windowServer().copyWindowInfo(WindowListOption::excludeDesktopElements, 0);
        return list->at(0).bounds->size.width;
    };
    EXPECT_EQ(width(), 200.0);
    // The call reports success at once although the frame has not changed yet, so success alone
    // doesn't tell a caller that the new size can be read.
    ASSERT_EQ(desktop.accessibility().setAttributeValue(desktop.windowElement(slow), AXAttribute::size, Size{300, 300}),
              AXError::success);
    EXPECT_EQ(width(), 200.0);
    // Moves simulated time to exactly the 200 ms the window needs, and the new width must show at
    // that moment.
    world.advance(std::chrono::milliseconds(200));
    EXPECT_EQ(width(), 300.0);
}

TEST_F(SimulatedDesktopWindowServerTest, SpacesAnswerThroughThePrivateFunctions) {
    // The functions below take this connection as their first argument. A missing image or symbol
    // makes privateFunction throw, which ends the test here instead of at a later call.
    const auto connection =
        privateFunction<DefaultConnectionFunction>(desktop, PrivateImagePath::skyLight, PrivateSymbolName::defaultConnection)
            .call();
    const auto activeSpace =
        privateFunction<GetActiveSpaceFunction>(desktop, PrivateImagePath::skyLight, PrivateSymbolName::getActiveSpace);
    const auto spaces = privateFunction<CopySpacesForWindowsFunction>(desktop, PrivateImagePath::coreGraphics,
                                                                      PrivateSymbolName::copySpacesForWindows);
    const auto displays = privateFunction<CopyManagedDisplaySpacesFunction>(desktop, PrivateImagePath::skyLight,
                                                                            PrivateSymbolName::copyManagedDisplaySpaces);
    EXPECT_NE(connection, 0);
    EXPECT_EQ(activeSpace.call(connection), 1U);
    // Each function refuses a foreign connection in its own way: this one gives 0, while the
    // Spaces lookup below gives no value.
    EXPECT_EQ(activeSpace.call(connection + 1), 0U);
    EXPECT_EQ(spaces.call(connection, 7, json::array({beta})), json::array({2}));
    // A window on every Space of its display is on each of them.
    EXPECT_EQ(spaces.call(connection, 7, json::array({palette})), json::array({1, 2}));
    // An unknown window on a valid connection gives an empty array, which must be told apart from
    // the missing value for a bad connection.
    EXPECT_EQ(spaces.call(connection, 7, json::array({99999})), json::array());
    EXPECT_FALSE(spaces.call(connection + 1, 7, json::array({beta})));

    // Keeps the seeded answer to compare with after the Space has been switched away and back.
    const auto asSeeded = *displays.call(connection);
    desktop.switchSpace(1, 2);
    const auto managed = *displays.call(connection);
    ASSERT_EQ(managed.size(), 2U);
    EXPECT_EQ(managed[0]["Display Identifier"], desktop.displays()[0].uuid);
    EXPECT_EQ(managed[0]["Current Space"]["ManagedSpaceID"], 2);
    EXPECT_EQ(managed[0]["Spaces"].size(), 2U);
    EXPECT_EQ(managed[1]["Current Space"]["id64"], 3);
    // Switching changes "Current Space" but not the display's list of Spaces or its order.
    EXPECT_EQ(managed[0]["Spaces"], asSeeded[0]["Spaces"]);
    EXPECT_EQ(managed[0]["Spaces"][1], json({{"ManagedSpaceID", 2}, {"id64", 2}, {"type", 0}}));
    desktop.switchSpace(1, 1);
    EXPECT_EQ(*displays.call(connection), asSeeded);
    // Back on a Space shown before, the answer given then is handed out again.
    const auto shownBefore = displays.call(connection);
    desktop.switchSpace(1, 2);
    const auto shownNow = displays.call(connection);
    desktop.switchSpace(1, 1);
    EXPECT_EQ(displays.call(connection), shownBefore);
    desktop.switchSpace(1, 2);
    EXPECT_EQ(displays.call(connection), shownNow);
    EXPECT_EQ(activeSpace.call(connection), 2U);
    // Photo is on Space 3, so activating Viewer makes the second display the active one. The first
    // display still shows Space 2.
    desktop.activateApp(viewer);
    EXPECT_EQ(activeSpace.call(connection), 3U);
}

TEST_F(SimulatedDesktopWindowServerTest, PrivateSymbolsCanBeRemovedRenamedOrReplaced) {
    auto& symbols = desktop.privateSymbols();
    auto& server = desktop.privateWindowServer();
    // Opened once and used by all the calls of `find`, so these handles must go on working while
    // symbols are renamed, removed and restored.
    const std::array<std::optional<PrivateImageHandle>, 2> axImages{
        server.openImage(PrivateImagePath::applicationServices), server.openImage(PrivateImagePath::hiServices)};
    // The name occurs with and without the leading underscore, and either one is enough for a
    // match.
    const std::array<std::string_view, 2> candidates{"_AXUIElementGetWindow", "AXUIElementGetWindow"};
    // Looks the function up anew on each call, so it sees the symbols as they are at that moment.
    const auto find = [&] { return findPrivateFunction<AXUIElementGetWindowFunction>(server, axImages, candidates); };
    EXPECT_TRUE(find());

    symbols.renameSymbol("_AXUIElementGetWindow", "AXUIElementGetWindow");
    EXPECT_TRUE(find());
    symbols.removeSymbol("AXUIElementGetWindow");
    // The rename had already taken the underscored name away, so now neither candidate is left.
    EXPECT_FALSE(find());
    // A symbol of another shape counts as missing.
    symbols.replaceSymbol("AXUIElementGetWindow", DefaultConnectionFunction{[] { return 1; }},
                          PrivateImagePath::hiServices);
    // The name is found again in one of the images searched, but it holds a
    // DefaultConnectionFunction. Accepting it by name alone would give the caller a function with
    // the wrong arguments.
    EXPECT_FALSE(find());

    symbols.removeImage(PrivateImagePath::skyLight);
    EXPECT_FALSE(server.openImage(PrivateImagePath::skyLight));
    // The first entry is empty because that image was removed. The search must pass over it and
    // find the symbol in the second image.
    const std::array<std::optional<PrivateImageHandle>, 2> spaceImages{server.openImage(PrivateImagePath::skyLight),
                                                                       server.openImage(PrivateImagePath::coreGraphics)};
    const std::array<std::string_view, 1> activeSpace{"CGSGetActiveSpace"};
    EXPECT_TRUE(findPrivateFunction<GetActiveSpaceFunction>(server, spaceImages, activeSpace));

    symbols.restoreDefaults();
    EXPECT_TRUE(server.openImage(PrivateImagePath::skyLight));
    // The defaults undo the rename, the removals and the replacement together, and the handles
    // opened at the start serve again.
    EXPECT_TRUE(find());
}

TEST_F(SimulatedDesktopWindowServerTest, ScreensUseTheBottomLeftSpace) {
    auto& screens = desktop.screens();
    const auto list = screens.screens();
    ASSERT_EQ(list.size(), 2U);
    // The visible part is 25 shorter than the frame. The strip is taken from the top, so in a
    // space that counts up from the bottom the origin stays at 0.
    EXPECT_EQ(list[0], (Screen{1, desktop.displays()[0].uuid, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875)}));
    // The flip uses the first display's height of 900: a top at 0 and a height of 1080 give 900 -
    // 1080 = -180, so the taller display reaches below zero.
    EXPECT_EQ(list[1].frame, Rect(1440, -180, 1920, 1080));
    EXPECT_EQ(list[1].visibleFrame, Rect(1440, -180, 1920, 1055));
    EXPECT_EQ(screens.displayUUID(2), desktop.displays()[1].uuid);
    EXPECT_FALSE(screens.displayUUID(9));

    desktop.screens().movePointer(Point{200, 700});
    EXPECT_EQ(screens.pointerLocation(), (Point{200, 700}));
    // (200, 700) in screen space is (200, 200) in the window server's space: on Alpha, not on the
    // hidden Beta or the desktop picture.
    EXPECT_EQ(server.windowNumberAt(Point{200, 700}), alpha);
    // This is (1000, 850) in the window server's space, where Desktop alone lies. A desktop
    // element doesn't count as a window under the point.
    EXPECT_EQ(server.windowNumberAt(Point{1000, 50}), std::nullopt);

    int changes = 0;
    auto subscription = screens.observeScreenChanges([&] { ++changes; });
    desktop.screens().setDisplayGeometry(2, Rect(1440, 0, 2560, 1440));
    // Observers are not called from within setDisplayGeometry but when the world next runs, so a
    // caller can finish its own work first.
    EXPECT_EQ(changes, 0);
    world.runUntilIdle();
    EXPECT_EQ(changes, 1);
    // The same flip with the new height: 900 - 1440 = -540.
    EXPECT_EQ(screens.screens()[1].frame, Rect(1440, -540, 2560, 1440));
}

// Pointer events carry where the pointer is (in the window server's space) and the window under
// it; a scroll carries its momentum phase.
TEST_F(SimulatedDesktopWindowServerTest, PointerEventsCarryTheirLocationTheWindowUnderItAndTheScrollPhase) {
    std::vector<KeyEvent> heard;
    auto& monitors = desktop.keyboard().eventMonitors();
    // The mask leaves out the button's release, so one press and two scrolls make the three events
    // counted below.
    ASSERT_TRUE(monitors.addGlobalMonitor(eventMask({EventType::leftMouseDown, EventType::scrollWheel}),
                                          [&](const KeyEvent& event) { heard.push_back(event); }));

    desktop.screens().movePointer(Point{200, 700});
    desktop.keyboard().pressMouseButton(0);
    desktop.keyboard().releaseMouseButton(0);
    // Delivers the click before the pointer moves on, so its location can't be mixed up with that
    // of the scrolls.
    world.runUntilIdle();
    desktop.screens().movePointer(Point{1000, 850});
    desktop.keyboard().scrollWheel(ScrollPhase::changed);
    desktop.keyboard().scrollWheel();
    world.runUntilIdle();

    ASSERT_EQ(heard.size(), 3U);
    EXPECT_EQ(heard[0].type, EventType::leftMouseDown);
    EXPECT_EQ(heard[0].location, (Point{200, 200}));
    EXPECT_EQ(heard[0].windowNumber, alpha);
    // The pointer was put at y = 850, and 900 - 850 = 50.
    EXPECT_EQ(heard[1].location, (Point{1000, 50}));
    // An event gives 0 where windowNumberAt gives no value, so 0 has to be read as no window.
    EXPECT_EQ(heard[1].windowNumber, 0U) << "nothing but the desktop is there";
    EXPECT_EQ(heard[1].momentumPhase, ScrollPhase::changed);
    // The second scroll was sent without a phase and must not inherit the one before it.
    EXPECT_EQ(heard[2].momentumPhase, ScrollPhase::none);
}

}  // namespace
}  // namespace torvane::os::simulated_desktop_window_server_tests
