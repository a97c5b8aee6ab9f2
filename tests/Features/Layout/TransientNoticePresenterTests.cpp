#include "Features/Layout/TransientNoticePresenter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutTestSupport.hpp"
#include "OS/RecordingAccessibilityAnnouncer.hpp"
#include "PanelTestSupport.hpp"

namespace torvane::transient_notice_presenter_tests {
namespace {

using namespace std::chrono_literals;
using testing::screen;
using Content = TransientShortcutNoticeContent;
using Layout = TransientShortcutNoticeHighlightLayout;

// A 1440 by 900 main screen whose visible frame leaves 24 points for a Dock at the bottom and 25
// for a menu bar, and a 1920 by 1080 screen to its right.
std::vector<os::Screen> twoScreens() {
    return {screen(Rect(0, 0, 1440, 900), Rect(0, 24, 1440, 851)),
            screen(Rect(1440, 0, 1920, 1080), Rect(1440, 0, 1920, 1055))};
}

TEST(TransientShortcutNoticeLayoutTest, TheNoticeWrapsTheFocusedWindowWithinTheVisibleFrame) {
    // A layout holds the panel's frame, a content width and the window's border in the panel's own
    // coordinates. With a window the content width is the panel's width less 56, kept between 1
    // and 640.
    struct Case {
        std::string name;
        Rect window;
        std::vector<os::Screen> screens;
        TransientShortcutNoticeLayout layout;
    };
    // In the first case the window grows by 12 points on each side to (488, 288, 324, 224). The
    // panel is at least 696 wide, so centred on x 650 it starts at 650 - 348 = 302, and the border
    // starts at 488 - 302 = 186. Panels keep 24 points from the sides of the visible frame: near
    // the left edge 160 - 348 = -188 becomes 24. Vertically the panel is cut to the visible frame
    // while the border is not, so behind the Dock the height is 212 - 24 = 188 and the border's y
    // is -12 - 24 = -36.
    const std::vector<Case> cases{
        {"a small window gets the 696 point panel centred on it", Rect(500, 300, 300, 200), twoScreens(),
         {Rect(302, 288, 696, 224), 640, Rect(186, 0, 324, 224)}},
        {"near the left edge it is pushed inward", Rect(10, 300, 300, 200), twoScreens(),
         {Rect(24, 288, 696, 224), 640, Rect(-26, 0, 324, 224)}},
        {"behind the Dock it starts at the visible frame", Rect(500, 0, 300, 200), twoScreens(),
         {Rect(302, 24, 696, 188), 640, Rect(186, -36, 324, 224)}},
        {"on the second screen", Rect(2000, 400, 800, 300), twoScreens(),
         {Rect(2000 + 400 - 412, 388, 824, 324), 640, Rect(0, 0, 824, 324)}},
        {"a window between screens goes by its centre", Rect(1300, 500, 400, 100), twoScreens(),
         {Rect(1464, 488, 696, 124), 640, Rect(-176, 0, 424, 124)}},
        {"a 600 point visible frame caps the width", Rect(100, 100, 300, 200), {screen(Rect(0, 0, 600, 400), Rect(0, 0, 600, 400))},
         {Rect(24, 88, 552, 224), 496, Rect(64, 0, 324, 224)}},
        // Wider than the visible frame less its margins: the right margin wins instead of an
        // undefined clamp.
        {"a notice wider than a tiny screen", Rect(0, 0, 20, 20), {screen(Rect(0, 0, 30, 30), Rect(0, 0, 30, 30))},
         {Rect(5, 0, 1, 32), 1, Rect(-17, -12, 44, 44)}},
        {"without screens the fallback area", Rect(100, 100, 300, 200), {},
         {Rect(24, 88, 696, 224), 640, Rect(64, 0, 324, 224)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(transientNoticeFocusedWindowLayout(c.window, c.screens), c.layout);
    }
}

// The strip spans the visible width, 108 high and 36 above the visible bottom, which gives y 24 +
// 36 = 60 on the main screen. Its content width is not capped at 640: 1920 - 56 = 1864. A pointer
// on no screen falls back to the first one, and an empty screen list to an area 1200 wide.
TEST(TransientShortcutNoticeLayoutTest, WithoutAWindowTheStripGoesToThePointersScreen) {
    EXPECT_EQ(transientNoticeDefaultLayout(twoScreens(), {2000, 500}),
              (TransientShortcutNoticeLayout{Rect(1440, 36, 1920, 108), 1864, std::nullopt}));
    EXPECT_EQ(transientNoticeDefaultLayout(twoScreens(), {-50, -50}),
              (TransientShortcutNoticeLayout{Rect(0, 60, 1440, 108), 1384, std::nullopt}));
    EXPECT_EQ(transientNoticeDefaultLayout({}, {}), (TransientShortcutNoticeLayout{Rect(0, 36, 1200, 108), 1144, std::nullopt}));
    // Overlapping both screens without holding the centre: the larger overlap wins.
    EXPECT_EQ(transientNoticeVisibleFrame(Rect(1000, 950, 800, 200), twoScreens()), Rect(1440, 0, 1920, 1055));
}

TEST(TransientShortcutNoticeTextTest, HighlightsJoinTheTitleAsTheLayoutSays) {
    struct Case {
        std::string name;
        Content content;
        std::string drawn;
        std::string spoken;
    };
    const auto success = TransientShortcutNoticeRole::success();
    // Trailing highlights are drawn and spoken up to the first. With placeholders the two differ:
    // one highlight left over after filling them is still drawn, while the spoken text carries all
    // three.
    const std::vector<Case> cases{
        {"no highlights", {"Window history is empty", {}, Layout::trailing, success}, "Window history is empty",
         "Window history is empty"},
        {"trailing shows only the first", {"Could not open", {"Safari", "Notes"}, Layout::trailing, success},
         "Could not open [Safari]", "Could not open Safari"},
        {"placeholders", {"%@ temporarily opens %@", {"Hyper-K", "Notes"}, Layout::localizedPlaceholder, success},
         "[Hyper-K] temporarily opens [Notes]", "Hyper-K temporarily opens Notes"},
        {"more highlights than placeholders", {"Opened %@", {"Notes", "again", "twice"}, Layout::localizedPlaceholder, success},
         "Opened [Notes] [again]", "Opened Notes again twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string drawn;
        // Square brackets mark the highlighted runs, so that one string checks both the text and
        // where the highlights begin and end.
        for (const auto& run : transientNoticeTextRuns(c.content)) drawn += run.isHighlight ? "[" + run.text + "]" : run.text;
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_EQ(transientNoticeSpokenText(c.content), c.spoken);
    }
}

class TransientNoticePresenterTest : public ::testing::Test {
protected:
    // The presenter already exists when this body runs, so the screens take effect because they
    // are asked for when a notice is presented.
    TransientNoticePresenterTest() { screens.list = twoScreens(); }

    static Content warning(std::string title) {
        return {std::move(title), {}, Layout::trailing, TransientShortcutNoticeRole::warning("hand.raised")};
    }

    testing::PanelClock time;
    testing::RecordingPanelFactory panels;
    testing::FixedScreens screens;
    os::RecordingAccessibilityAnnouncer announcer;
    // Declared last because it is built from the members above and must be destroyed before them.
    // The flag switches the presenter on.
    TransientNoticePresenter presenter{{time.context, panels, screens, announcer}, true};
};

// Stepping to 1 ms before the end and then over it pins the duration from both sides. The
// presenter lets go of a panel once it closes, so three rounds make three panels.
TEST_F(TransientNoticePresenterTest, EachDurationClosesTheNoticeOnTime) {
    struct Case {
        TransientNoticeDisplayDuration duration;
        Duration shown;
    };
    for (const auto& c : std::vector<Case>{{TransientNoticeDisplayDuration::brief, 1400ms},
                                           {TransientNoticeDisplayDuration::standard, 2100ms},
                                           {TransientNoticeDisplayDuration::extended, 3600ms}}) {
        presenter.present(warning("Could not open"), c.duration, std::nullopt);
        auto& panel = panels.last();
        time.run(c.shown - 1ms);
        EXPECT_TRUE(panel.isVisible());
        time.run(1ms);
        EXPECT_TRUE(panel.isClosed());
        EXPECT_EQ(presenter.panel(), nullptr);
    }
    EXPECT_EQ(panels.made.size(), 3u);
}

TEST_F(TransientNoticePresenterTest, ANoticeWithoutDurationStaysUntilALaterOneEnds) {
    presenter.present(warning("Could not open Safari"), TransientNoticeDisplayDuration::untilReplaced, std::nullopt);
    auto& panel = panels.last();
    // Ten seconds outlast the longest timed duration, 3.6 s, so a timer started by mistake would
    // have closed the panel by now.
    time.run(10s);
    EXPECT_TRUE(panel.isVisible());

    // The same panel shows the next notice, in place, and closes after its duration.
    presenter.present(warning("Window history is empty"), TransientNoticeDisplayDuration::brief, std::nullopt);
    EXPECT_EQ(panels.made.size(), 1u);
    EXPECT_EQ(presenter.model().content().title, "Window history is empty");
    EXPECT_TRUE(presenter.model().contentAnimates());
    time.run(1400ms);
    EXPECT_TRUE(panel.isClosed());
}

TEST_F(TransientNoticePresenterTest, ANewerNoticeRestartsOrDropsTheTimer) {
    presenter.present(warning("First"), TransientNoticeDisplayDuration::brief, std::nullopt);
    time.run(1s);
    presenter.present(warning("First"), TransientNoticeDisplayDuration::brief, std::nullopt);
    time.run(1s);
    EXPECT_TRUE(panels.last().isVisible());
    presenter.present(warning("Second"), TransientNoticeDisplayDuration::untilReplaced, std::nullopt);
    time.run(5s);
    EXPECT_TRUE(panels.last().isVisible());
    presenter.dismiss();
    EXPECT_TRUE(panels.last().isClosed());
}

TEST_F(TransientNoticePresenterTest, TheNoticeIsPlacedRoundTheWindowAndSpokenByRole) {
    // The pointer is off both screens, so the first notice, given no window, takes the strip on
    // the main screen.
    screens.pointer = {-50, -50};
    presentTemporaryShortcutNotice(presenter, "Hyper-K", "Notes");
    EXPECT_EQ(panels.last().frame(), Rect(0, 60, 1440, 108));
    // The visible panel moves to the window's layout, and the model gets the border and the
    // panel's size along with it.
    presenter.present(warning("Could not open"), TransientNoticeDisplayDuration::untilReplaced, Rect(500, 300, 300, 200));
    EXPECT_EQ(panels.last().frame(), Rect(302, 288, 696, 224));
    EXPECT_EQ(presenter.model().focusedWindowBorderRect(), Rect(186, 0, 324, 224));
    EXPECT_EQ(presenter.model().hostSize(), (Size{696, 224}));
    // Without a rectangle the shown notice keeps its place.
    presenter.present(warning("Still here"), TransientNoticeDisplayDuration::untilReplaced, std::nullopt);
    EXPECT_EQ(panels.last().frame(), Rect(302, 288, 696, 224));
    EXPECT_EQ(announcer.announcements(),
              (std::vector<os::RecordingAccessibilityAnnouncer::Announcement>{
                  {"Hyper-K temporarily opens Notes", 50}, {"Could not open", 90}, {"Still here", 90}}));
}

// The switch covers speech as well as the panel: a disabled presenter must not announce a notice
// that nobody can see.
TEST_F(TransientNoticePresenterTest, ADisabledPresenterShowsNothing) {
    TransientNoticePresenter disabled{{time.context, panels, screens, announcer}, false};
    disabled.present(warning("Could not open"), TransientNoticeDisplayDuration::brief, std::nullopt);
    EXPECT_TRUE(panels.made.empty());
    EXPECT_TRUE(announcer.announcements().empty());
}

// Numbers past the last known one give no duration instead of a default, so the caller has to
// handle an unknown value.
TEST(TransientNoticeDurationTest, QuickLayoutsNumberedDisplayTimesMapInOnePlace) {
    EXPECT_EQ(transientNoticeDisplayDuration(0), TransientNoticeDisplayDuration::brief);
    EXPECT_EQ(transientNoticeDisplayDuration(1), TransientNoticeDisplayDuration::standard);
    EXPECT_EQ(transientNoticeDisplayDuration(2), TransientNoticeDisplayDuration::extended);
    EXPECT_EQ(transientNoticeDisplayDuration(3), TransientNoticeDisplayDuration::untilReplaced);
    EXPECT_EQ(transientNoticeDisplayDuration(4), std::nullopt);
}

}  // namespace
}  // namespace torvane::transient_notice_presenter_tests
