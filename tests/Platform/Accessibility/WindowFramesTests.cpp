/*
 * Checks how the window provider reads and writes window frames, minimizes windows, and holds off
 * an app's window animations. Frames cross the provider's interface in screen space, while the
 * simulated desktop keeps them in accessibility space, flipped vertically about the first
 * display's height of 1080. The fixture lists the windows of three apps once and keeps the
 * snapshots by title. The tests then act through the provider and compare the frames, the
 * desktop's journal of calls and the captured logs. Journal entries add up until cleared, so
 * expected lists and counts cover everything since the last clear.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <fmt/format.h>

#include "Platform/Accessibility/AccessibilityAttributes.hpp"
#include "WindowProviderTestSupport.hpp"

namespace torvane::window_frames_tests {
namespace {

using os::DesktopEvent;
using os::DesktopEventKind;
using os::WindowDescription;
using namespace std::chrono_literals;

// The flip is y' = H - y - height, with x and size untouched. H is 1080, the height of the first
// screen, even for the third frame, which lies on screen B: 1080 - (-100) - 300 = 880. Applying it
// twice gives y back, so one function serves both directions.
TEST(AccessibilityCoordinatesTests, FlippingIsItsOwnInverseAndNeedsNoScreen) {
    const std::vector<os::Screen> screens{os::Screen{1, "A", Rect(0, 0, 1920, 1080), {}, true},
                                          os::Screen{2, "B", Rect(1920, -200, 1000, 1500), {}, false}};
    struct Case {
        Rect screen;
        Rect accessibility;
    };
    for (const auto& c : {Case{Rect(0, 0, 800, 600), Rect(0, 480, 800, 600)},
                          Case{Rect(100, 380, 800, 600), Rect(100, 100, 800, 600)},
                          Case{Rect(2000, -100, 400, 300), Rect(2000, 880, 400, 300)}}) {
        EXPECT_EQ(accessibilityFlippedFrame(c.screen, screens), c.accessibility);
        EXPECT_EQ(accessibilityFlippedFrame(c.accessibility, screens), c.screen);
    }
    // With no screens H counts as 0, so the result is 0 - 20 - 40 = -60 rather than a failure.
    EXPECT_EQ(accessibilityFlippedFrame(Rect(10, 20, 30, 40), {}), Rect(10, -60, 30, 40));
}

// Editor (animations on), Viewer (animations off) and Tool (no such switch), one 1080-point display.
class WindowFramesTest : public testing::WindowProviderTest {
protected:
    // Each window carries one trait that a test depends on: a size limit, a delay before new
    // frames show, a minimized state or a fixed size. Main is the ordinary one.
    WindowFramesTest()
        : WindowProviderTest(
              os::DesktopBuilder()
                  .display(Rect(0, 0, 1920, 1080))
                  .app("Editor", "org.example.editor", 501)
                  .withApp([](os::AppDescription& app) { app.enhancedUserInterface = true; })
                  .window("Main", Rect(100, 100, 800, 600))
                  .window("Limited", Rect(200, 200, 500, 400))
                  .withWindow([](WindowDescription& window) { window.maximumSize = Size{600, 500}; })
                  .window("Slow", Rect(300, 300, 500, 400))
                  .withWindow([](WindowDescription& window) { window.settleMilliseconds = 250; })
                  .window("Docked", Rect(0, 0, 500, 400))
                  .withWindow([](WindowDescription& window) { window.minimized = true; })
                  .window("Fixed", Rect(0, 0, 500, 400))
                  .withWindow([](WindowDescription& window) { window.resizable = false; })
                  .app("Viewer", "org.example.viewer", 502)
                  .withApp([](os::AppDescription& app) { app.enhancedUserInterface = false; })
                  .window("Photo", Rect(0, 0, 500, 400))
                  .app("Tool", "org.example.tool", 503)
                  .window("Panel", Rect(0, 0, 500, 400))) {
        // Listing gives the tests snapshots whose ids the provider knows; a snapshot with another
        // id is refused. Titles must differ across the three apps, because emplace keeps the first
        // entry for a key and drops later ones.
        for (const auto pid : {501, 502, 503}) {
            for (auto& window : provider->windows(app(pid), true, false)) snapshots.emplace(window.title, window);
        }
        // The listing above makes calls of its own, so the journal is emptied before a test
        // starts. Reads are journaled from here on, which lets tests prove that an attribute was
        // not even looked at.
        desktop.clearJournal();
        desktop.accessibility().setJournalsAttributeReads(true);
    }

    // The snapshot dates from the fixture's construction and is not refreshed, so its frame goes
    // stale after a write. An unknown title throws std::out_of_range.
    const WindowSnapshot& snapshot(const std::string& title) { return snapshots.at(title); }
    // Reads the desktop's state directly, adding nothing to the journal. The dereference needs an
    // app that has the switch, so 501 or 502 but not 503.
    bool animationsOn(os::ProcessID pid) { return *desktop.app(pid).state.enhancedUserInterface; }
    // The animation switch's reads and writes, in order, as "pid read|write[=value] result".
    std::vector<std::string> switchCalls() {
        std::vector<std::string> calls;
        for (const auto& event : desktop.journal()) {
            if (event.detail.starts_with("AXEnhancedUserInterface")) calls.push_back(describe(event));
        }
        return calls;
    }
    // The details name the attribute, value and result but not the window, so a test should write
    // to one window between clears.
    std::vector<std::string> frameWrites() {
        std::vector<std::string> writes;
        for (const auto& event : desktop.journal(DesktopEventKind::frameWritten)) writes.push_back(event.detail);
        return writes;
    }

    std::map<std::string, WindowSnapshot> snapshots;
};

TEST_F(WindowFramesTest, FramesCrossTheInterfaceInScreenSpace) {
    EXPECT_EQ(provider->currentFrame(snapshot("Main")), Rect(100, 380, 800, 600));
    // In accessibility space the new y is 1080 - 80 - 700 = 300. The size is written both before
    // and after the position, and the journal must show all three writes in that order.
    EXPECT_TRUE(provider->setFrame(Rect(0, 80, 1000, 700), snapshot("Main")));
    EXPECT_EQ(frameWrites(), (std::vector<std::string>{"AXSize=size(1000, 700) success", "AXPosition=point(0, 300) success",
                                                       "AXSize=size(1000, 700) success"}));
    EXPECT_EQ(desktop.windowFrame(window("Main")), Rect(0, 300, 1000, 700));
    EXPECT_EQ(provider->currentFrame(snapshot("Main")), Rect(0, 80, 1000, 700));

    desktop.clearJournal();
    // Moving alone writes no size. The height still enters the flip: 1080 - 80 - 700 = 300.
    EXPECT_TRUE(provider->setWindowPosition(Rect(50, 80, 1000, 700), snapshot("Main")));
    EXPECT_EQ(frameWrites(), (std::vector<std::string>{"AXPosition=point(50, 300) success"}));
}

TEST_F(WindowFramesTest, SizeLimitsAndLateFramesShowInWhatIsReadBack) {
    // The app keeps its own limits: the write succeeds, the frame read back says what it did.
    EXPECT_TRUE(provider->setFrame(Rect(0, 0, 1000, 1000), snapshot("Limited")));
    // The position written was for the requested height: 1080 - 0 - 1000 = 80. The app cut the
    // size to 600 by 500, so the flip back gives y = 1080 - 80 - 500 = 500, not the 0 that was
    // asked for.
    EXPECT_EQ(provider->currentFrame(snapshot("Limited")), Rect(0, 500, 600, 500));

    EXPECT_TRUE(provider->setFrame(Rect(0, 0, 800, 800), snapshot("Slow")));
    // Success means the writes were accepted, not that the window has moved. Until 250 ms pass on
    // the simulated clock the old frame is read: 1080 - 300 - 400 = 380.
    EXPECT_EQ(provider->currentFrame(snapshot("Slow")), Rect(300, 380, 500, 400));
    world.advance(250ms);
    EXPECT_EQ(provider->currentFrame(snapshot("Slow")), Rect(0, 0, 800, 800));

    EXPECT_FALSE(provider->setFrame(Rect(0, 0, 800, 800), snapshot("Fixed")));
    EXPECT_FALSE(provider->isResizable(snapshot("Fixed")));
    EXPECT_TRUE(provider->isResizable(snapshot("Main")));
}

// Restoring the window is tried first, and its failure does not stop the frame writes or turn the
// result false. The fault lasts until cleared, so the later setMinimized calls need
// clearAttributeFaults before them.
TEST_F(WindowFramesTest, AMinimizedWindowIsBroughtBackBeforeItsFrameIsWritten) {
    desktop.accessibility().failAttributeWrite(element("Docked"), os::AXAttribute::minimized, os::AXError::cannotComplete);
    EXPECT_TRUE(provider->setFrame(Rect(0, 0, 800, 800), snapshot("Docked")));
    std::vector<std::string> writes;
    for (const auto& event : desktop.journal()) {
        if (event.kind == DesktopEventKind::attributeWritten || event.kind == DesktopEventKind::frameWritten) {
            // The animation switch is also journaled as an attribute write, so it is filtered out
            // to leave the minimize and frame writes in order.
            if (!event.detail.starts_with("AXEnhancedUserInterface")) writes.push_back(event.detail);
        }
    }
    EXPECT_EQ(writes, (std::vector<std::string>{"AXMinimized=false cannotComplete", "AXSize=size(800, 800) success",
                                                "AXPosition=point(0, 280) success", "AXSize=size(800, 800) success"}));

    desktop.accessibility().clearAttributeFaults();
    EXPECT_TRUE(provider->setMinimized(false, snapshot("Docked")));
    EXPECT_FALSE(desktop.window(window("Docked")).state.minimized);
    EXPECT_TRUE(provider->setMinimized(true, snapshot("Docked")));
    EXPECT_TRUE(desktop.window(window("Docked")).state.minimized);
}

TEST_F(WindowFramesTest, AWindowWithoutAHandleGetsNoCallAtAll) {
    WindowSnapshot unknown = snapshot("Main");
    // Only the id changes, so the refusals below come from the id lookup and not from the title or
    // any other field.
    unknown.id = Uuid::random();
    EXPECT_EQ(provider->currentFrame(unknown), std::nullopt);
    EXPECT_FALSE(provider->setFrame(Rect(0, 0, 10, 10), unknown));
    EXPECT_FALSE(provider->setWindowPosition(Rect(0, 0, 10, 10), unknown));
    EXPECT_FALSE(provider->setMinimized(true, unknown));
    EXPECT_FALSE(provider->isResizable(unknown));
    // Reads are journaled too, so an empty journal shows that the provider gave up before touching
    // the app, its animation switch included.
    EXPECT_TRUE(desktop.journal().empty());
    EXPECT_FALSE(provider->windowAnimationSuppressionState(501));
}

TEST_F(WindowFramesTest, AnAppsAnimationsAreHeldOffOnceForOverlappingLeases) {
    // Leases are counted per app. The outer one turns the switch off, and setFrame opens and
    // closes its own inside it, which leaves a count of 1 and the switch still off. Closing the
    // outer lease brings the count to 0, restores the switch and drops the state.
    provider->suppressWindowAnimations(501, window("Main"));
    EXPECT_FALSE(animationsOn(501));
    EXPECT_TRUE(provider->setFrame(Rect(0, 0, 700, 500), snapshot("Main")));  // an inner lease: no switch call
    EXPECT_EQ(provider->windowAnimationSuppressionState(501),
              (AccessibilityWindowProvider::WindowAnimationSuppressionState{1, true}));
    provider->endWindowAnimationSuppression(501);
    EXPECT_TRUE(animationsOn(501));
    EXPECT_FALSE(provider->windowAnimationSuppressionState(501));
    // The first read learns the starting value, and each write is followed by a read that checks
    // it. The setFrame in between adds nothing.
    EXPECT_EQ(switchCalls(), (std::vector<std::string>{
                                 "attributeRead pid=501 AXEnhancedUserInterface success",
                                 "attributeWritten pid=501 AXEnhancedUserInterface=false success",
                                 "attributeRead pid=501 AXEnhancedUserInterface success",
                                 "attributeWritten pid=501 AXEnhancedUserInterface=true success",
                                 "attributeRead pid=501 AXEnhancedUserInterface success",
                             }));
    EXPECT_EQ(logs.accessibility(),
              (std::vector<std::string>{fmt::format("Temporarily suppressed AX window animations ownerPID=501 windowID={}",
                                                    window("Main"))}));

    // Animations already off, or no switch at all: read once, nothing written or restored.
    desktop.clearJournal();
    EXPECT_TRUE(provider->setFrame(Rect(0, 0, 300, 300), snapshot("Photo")));
    EXPECT_TRUE(provider->setFrame(Rect(0, 0, 300, 300), snapshot("Panel")));
    EXPECT_EQ(switchCalls(), (std::vector<std::string>{"attributeRead pid=502 AXEnhancedUserInterface success",
                                                       "attributeRead pid=503 AXEnhancedUserInterface attributeUnsupported"}));
    EXPECT_FALSE(animationsOn(502));
    EXPECT_EQ(logs.accessibility().size(), 1U);  // the missing switch is not worth a line
}

// Four windows give two leases: Photo opens Viewer's, the unknown id opens none for Tool, and Main
// and Limited share Editor's. The returned restoration closes them all.
TEST_F(WindowFramesTest, OneLeasePerAppForASetOfWindowsClosedInReverse) {
    WindowSnapshot unknown = snapshot("Panel");
    unknown.id = Uuid::random();
    const auto suppression = provider->suppressWindowAnimations(std::vector<SelectedWindow>{
        {snapshot("Photo"), app(502)}, {unknown, app(503)}, {snapshot("Main"), app(501)}, {snapshot("Limited"), app(501)}});
    EXPECT_EQ(provider->windowAnimationSuppressionState(501)->leaseCount, 1);
    EXPECT_EQ(provider->windowAnimationSuppressionState(502)->leaseCount, 1);
    EXPECT_FALSE(provider->windowAnimationSuppressionState(503));
    desktop.clearJournal();
    // Without this the check read after the restoring write would appear in the list expected
    // below.
    desktop.accessibility().setJournalsAttributeReads(false);
    ASSERT_TRUE(suppression->restoration);
    suppression->restoration();
    // Editor was opened last, so it is closed first; Viewer's animations were off and stay so.
    EXPECT_EQ(switchCalls(), (std::vector<std::string>{"attributeWritten pid=501 AXEnhancedUserInterface=true success"}));
    EXPECT_FALSE(provider->windowAnimationSuppressionState(501));
    EXPECT_FALSE(provider->windowAnimationSuppressionState(502));
}

TEST_F(WindowFramesTest, SwitchFailuresAreLoggedAndLeasesStayPaired) {
    const auto application = os::AXElement::application(501);
    // Counts refused writes as well as successful ones, since the journal records both.
    const auto switchWrites = [&] {
        std::size_t count = 0;
        for (const auto& event : desktop.journal(DesktopEventKind::attributeWritten)) {
            count += event.detail.starts_with("AXEnhancedUserInterface") ? 1 : 0;
        }
        return count;
    };

    // An app that will not turn its animations off is put back at once; frames are still written.
    desktop.accessibility().failAttributeWrite(application, "AXEnhancedUserInterface", os::AXError::failure);
    EXPECT_TRUE(provider->setFrame(Rect(0, 0, 700, 500), snapshot("Main")));
    EXPECT_EQ(frameWrites().size(), 3U);
    EXPECT_EQ(logs.accessibility(),
              (std::vector<std::string>{"Failed to suppress AX window animations ownerPID=501 writeError=-25200 readError=0"}));
    EXPECT_EQ(switchWrites(), 2U);  // off (refused), then the immediate restore; nothing at the lease's end
    EXPECT_TRUE(animationsOn(501));
    EXPECT_FALSE(provider->windowAnimationSuppressionState(501));

    // An app that will not turn them back on is tried twice; the next lease starts afresh.
    desktop.accessibility().clearAttributeFaults();
    desktop.clearJournal();
    logs.store->clear();
    // The fault is set only after this call, so turning off succeeds and just the restore fails.
    // That gives one write here and two failed attempts at the close, 3 in all.
    provider->suppressWindowAnimations(501, std::nullopt);
    desktop.accessibility().failAttributeWrite(application, "AXEnhancedUserInterface", os::AXError::failure);
    provider->endWindowAnimationSuppression(501);
    EXPECT_EQ(switchWrites(), 3U);
    EXPECT_EQ(logs.accessibility().back(), "Failed to restore AX window animations ownerPID=501 writeError=-25200 readError=0");
    EXPECT_FALSE(provider->windowAnimationSuppressionState(501));
    // An attempt count of 0 is raised to 1, which takes the running total from 3 to 4.
    EXPECT_FALSE(provider->restoreWindowAnimations(501, 0));  // at least one attempt
    EXPECT_EQ(switchWrites(), 4U);

    // A switch that cannot be read is logged; extra closes change nothing.
    desktop.accessibility().clearAttributeFaults();
    desktop.accessibility().failAttributeRead(application, "AXEnhancedUserInterface", os::AXError::cannotComplete);
    logs.store->clear();
    provider->suppressWindowAnimations(501, std::nullopt);
    // The lease is counted even though the switch could not be read. The false records that there
    // is nothing to restore, so closing writes no restore failure to the log.
    EXPECT_EQ(provider->windowAnimationSuppressionState(501),
              (AccessibilityWindowProvider::WindowAnimationSuppressionState{1, false}));
    provider->endWindowAnimationSuppression(501);
    // This close has no lease to match. The count must not go below zero, and the log must still
    // hold just the one line.
    provider->endWindowAnimationSuppression(501);
    EXPECT_EQ(logs.accessibility(), (std::vector<std::string>{"Failed to inspect AX window animation state ownerPID=501 error=-25204"}));
}

}  // namespace
}  // namespace torvane::window_frames_tests
