#include <gtest/gtest.h>

#include "Features/Layout/WindowLayoutEngine.hpp"

namespace torvane::window_layout_engine_tests {
namespace {

// A fixed screen list in the platform's order.
class FixedScreens final : public os::Screens {
public:
    std::vector<os::Screen> list;

    std::vector<os::Screen> screens() override { return list; }
    std::optional<std::string> displayUUID(os::DisplayID) override { return std::nullopt; }
    Point pointerLocation() override { return {}; }
    Subscription observeScreenChanges(std::function<void()>) override { return {}; }
};

os::Screen screen(os::DisplayID display, Rect frame, std::optional<Rect> visible = std::nullopt) {
    return os::Screen{display, "", frame, visible.value_or(frame), false};
}

std::optional<os::DisplayID> displayOf(const std::optional<os::Screen>& screen) {
    if (!screen) return std::nullopt;
    return screen->displayID;
}

class WindowLayoutEngineTests : public ::testing::Test {
protected:
    FixedScreens screens;
    std::optional<os::DisplayID> main;
    WindowLayoutEngine engine{screens, [this] { return main; }};

    // Primary 1 at the origin, 2 to its right, 3 above the primary.
    void SetUp() override {
        screens.list = {screen(1, Rect(0, 0, 1440, 900), Rect(0, 80, 1440, 795)), screen(2, Rect(1440, 0, 1920, 1080)),
                        screen(3, Rect(0, 900, 1440, 900))};
    }
};

TEST_F(WindowLayoutEngineTests, AWindowBelongsToTheScreenHoldingItsCentreElseTheOneItOverlapsMost) {
    struct Case {
        const char* name;
        std::optional<Rect> frame;
        std::optional<os::Screen> fallback;
        std::optional<os::DisplayID> expected;
    };
    const Case cases[] = {
        // Most of it is on the taller screen 2, but its centre (1439, 400) is on screen 1.
        {"centre wins over area", Rect(1419, -1000, 40, 2800), std::nullopt, 1},
        // Outside every screen: the first screen, not the fallback.
        {"outside every screen", Rect(-5000, -5000, 100, 100), screen(2, Rect(1440, 0, 1920, 1080)), 1},
        // The centre (1450, 1100) lies on no screen; 3 has 28000 points of it, 2 has 12800.
        {"centre between screens", Rect(1300, 1000, 300, 200), std::nullopt, 3},
        {"no frame takes the fallback", std::nullopt, screen(2, Rect(1440, 0, 1920, 1080)), 2},
        {"no frame and no fallback takes the first", std::nullopt, std::nullopt, 1},
        // A point on a screen's maximum edge lies outside it.
        {"maximum edges are outside", Rect(1340, 800, 200, 200), std::nullopt, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(displayOf(engine.screen(c.frame, c.fallback)), c.expected) << c.name;

    // Equal overlap: the earlier screen.
    EXPECT_EQ(displayOf(engine.screenWithLargestOverlap({Rect(1340, 400, 200, 100)})), 1u);
    EXPECT_EQ(displayOf(engine.screenWithLargestOverlap({Rect(1340, 400, 200, 100), Rect(2000, 0, 10, 10)})), 2u);

    main = 3;
    EXPECT_EQ(displayOf(engine.screen(std::nullopt)), 3u);
    EXPECT_EQ(displayOf(engine.defaultScreen()), 3u);
    main = 9;
    EXPECT_EQ(displayOf(engine.defaultScreen()), 1u);
}

TEST_F(WindowLayoutEngineTests, LayoutContextIsTheVisibleFrameOnEverySide) {
    // A panel at any edge is left out: at the left and the bottom, at the right, and at the top.
    struct Case {
        Rect visible;
    };
    for (const Case& c : {Case{Rect(64, 70, 1376, 805)}, Case{Rect(0, 0, 1320, 900)}, Case{Rect(0, 0, 1440, 875)}}) {
        const auto context = engine.layoutContext(screen(5, Rect(0, 0, 1440, 900), c.visible), WindowLayoutGap::compact);
        EXPECT_EQ(context, (WindowLayoutContext{c.visible, WindowLayoutGap::compact}));
    }
    EXPECT_EQ(engine.layoutContext(std::nullopt, WindowLayoutGap::none),
              (WindowLayoutContext{Rect(0, 80, 1440, 795), WindowLayoutGap::none}));
    screens.list.clear();
    EXPECT_EQ(engine.layoutContext(std::nullopt, WindowLayoutGap::none), std::nullopt);
    EXPECT_EQ(engine.screen(Rect(0, 0, 10, 10)), std::nullopt);
    EXPECT_EQ(displayOf(engine.screen(Rect(0, 0, 10, 10), screen(7, Rect()))), 7u);
    EXPECT_EQ(engine.nextScreen(std::nullopt), std::nullopt);
}

TEST_F(WindowLayoutEngineTests, NextScreenGoesRoundTheList) {
    EXPECT_EQ(displayOf(engine.nextScreen(screens.list[0])), 2u);
    EXPECT_EQ(displayOf(engine.nextScreen(screens.list[2])), 1u);
    EXPECT_EQ(displayOf(engine.nextScreen(screen(8, Rect()))), 1u);
    EXPECT_EQ(displayOf(engine.nextScreen(std::nullopt)), 1u);
    screens.list.resize(1);
    EXPECT_EQ(displayOf(engine.nextScreen(screens.list[0])), 1u);
}

}  // namespace
}  // namespace torvane::window_layout_engine_tests
