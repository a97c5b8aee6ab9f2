// Tidy Up over a messy simulated desktop, through Quick Layout and the real placement coordinator.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "../Switching/SwitchingTestSupport.hpp"

namespace torvane::testing::quick_layout_tidy_up_tests {
namespace {

// Two displays; eight messy windows of two apps on the first, four on the second. Frames are in
// the window server's space (the first display is 900 points high).
os::DesktopBuilder messyDesktop() {
    os::DesktopBuilder builder;
    builder.display(Rect(0, 0, 1440, 900), {1}, 1).display(Rect(1440, 0, 1920, 1080), {3}, 3);
    builder.app("Notes", "org.example.notes", 601)
        .window("Almost left", Rect(5, 30, 712, 860))      // roughly the left half
        .window("Almost right", Rect(722, 28, 713, 866))   // roughly the right half
        .window("Nearly full", Rect(4, 28, 1430, 868))     // nearly the whole screen
        .window("Too big", Rect(100, 40, 2000, 1200))      // larger than the screen
        .app("Mail", "org.example.mail", 602)
        .window("Off the edge", Rect(-200, 300, 600, 400))  // reaching off the left edge
        .window("Small A", Rect(300, 300, 400, 300))
        .window("Small B", Rect(702, 302, 400, 300))       // overlaps Small A by a sliver
        .window("Floating", Rect(500, 500, 300, 200));
    for (int w = 0; w < 4; ++w) {
        builder.window("Second " + std::to_string(w), Rect(1500 + 10 * w, 80 + 5 * w, 2000, 900));
    }
    builder.frontmost("Notes").with([](os::DesktopDescription& d) { d.pointer = Point{700, 850}; });
    return builder;
}

class QuickLayoutTidyUpTest : public SwitchingTest {
protected:
    QuickLayoutTidyUpTest() : SwitchingTest(messyDesktop(), true, true) { signals.signals.clear(); }

    QuickLayoutCoordinator& quick() { return *quickLayoutCoordinator; }
    Rect serverFrame(std::string_view title) const { return desktop.windowFrame(window(title)); }
};

TEST_F(QuickLayoutTidyUpTest, TidiesTheDisplayUnderThePointerByTheRulesInTheirOrder) {
    std::vector<Rect> second;
    for (int w = 0; w < 4; ++w) second.push_back(serverFrame("Second " + std::to_string(w)));

    quick().startTidyUpFromQuickLayout();

    const auto lines = logs.withPrefix("Accessibility", "Tidy Up placement ");
    ASSERT_FALSE(lines.empty());
    // The rules run in their fixed order: each line's rule comes no earlier than the line before's.
    constexpr std::array order{"commonLayouts", "oversizedWindows", "offscreenWindows", "tinyOverlaps",
                               "splitGaps",     "nearbyEdges",      "outerScreenGaps"};
    const auto rank = [&](const std::string& line) {
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (line.starts_with(std::string("Tidy Up placement rule=") + order[i] + " ")) return static_cast<int>(i);
        }
        ADD_FAILURE() << line;
        return -1;
    };
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_LE(rank(lines[i - 1]), rank(lines[i])) << lines[i];
    EXPECT_TRUE(lines.front().starts_with("Tidy Up placement rule=commonLayouts windowID=")) << lines.front();
    EXPECT_NE(lines.front().find(" status=exact before="), std::string::npos) << lines.front();

    // Windows of the other display stay where they were.
    for (int w = 0; w < 4; ++w) EXPECT_EQ(serverFrame("Second " + std::to_string(w)), second[static_cast<std::size_t>(w)]);
    // The window that nearly filled the screen now fills the available frame; the one off the edge is back.
    const WindowLayoutContext context = *layoutEngine->layoutContext(layoutEngine->defaultScreen(), WindowLayoutGap::standard);
    const Rect available = context.availableFrame();
    EXPECT_EQ(serverFrame("Nearly full").size, available.size);
    EXPECT_GE(serverFrame("Off the edge").minX(), available.minX());

    const auto changed = static_cast<std::int64_t>(lines.size());
    const std::string message = "Tidied " + std::to_string(changed) + " windows";
    ASSERT_EQ(overlay.notices().size(), 1u);
    EXPECT_EQ(overlay.notices().front().message, message);
    EXPECT_EQ(overlay.notices().front().symbolName, "hyper.key");
    EXPECT_EQ(coordinator->lastActionSummary(), message);
    ASSERT_EQ(signals.named("layout.tidyUp").size(), 1u);
    EXPECT_EQ(signals.named("layout.tidyUp").front().parameters,
              (TelemetryParameters{{"result", TelemetryValue("applied")}, {"changedWindowCount", TelemetryValue(changed)}}));
}

TEST_F(QuickLayoutTidyUpTest, OneTidiedWindowIsCountedInTheSingular) {
    desktop.screens().movePointer(Point{3000, 500});
    for (int w = 1; w < 4; ++w) desktop.closeWindow(window("Second " + std::to_string(w)));
    quick().startTidyUpFromQuickLayout();
    ASSERT_EQ(overlay.notices().size(), 1u);
    EXPECT_EQ(overlay.notices().front().message, "Tidied 1 window");
    EXPECT_EQ(coordinator->lastActionSummary(), "Tidied 1 window");
}

// The runs that place nothing, each with its notice, summary and telemetry.
struct RefusalCase {
    std::string name;
    std::function<void(QuickLayoutTidyUpTest&)> arrange;
    std::string message;
    std::string symbol;
    std::string result;
};

class QuickLayoutTidyUpRefusalTest : public QuickLayoutTidyUpTest, public ::testing::WithParamInterface<RefusalCase> {
public:
    void disableRules() {
        changeSettings([](AppSettings& s) {
            for (const auto rule : EnumCases<TidyUpRule>::all) s.tidyUp.*TidyUpSettings::settingsKeyPath(rule) = false;
        });
    }
    void onlyOuterGaps() {
        changeSettings([](AppSettings& s) {
            for (const auto rule : EnumCases<TidyUpRule>::all) s.tidyUp.*TidyUpSettings::settingsKeyPath(rule) = false;
            s.tidyUp.outerScreenGaps = true;
        });
        // A display with no window of its own: nothing to propose.
        desktop.screens().movePointer(Point{3000, 500});
        for (int w = 0; w < 4; ++w) desktop.windowFrames().setWindowFrame(window("Second " + std::to_string(w)), Rect(100, 100, 300, 300));
    }
};

TEST_P(QuickLayoutTidyUpRefusalTest, ReportsWhyNothingWasTidied) {
    const auto& c = GetParam();
    c.arrange(*this);
    const auto before = serverFrame("Almost left");
    quick().runTidyUp(Rect(0, 0, 1440, 875));
    EXPECT_EQ(serverFrame("Almost left"), before);
    ASSERT_EQ(overlay.notices().size(), 1u);
    EXPECT_EQ(overlay.notices().front().message, c.message);
    EXPECT_EQ(overlay.notices().front().symbolName, c.symbol);
    EXPECT_EQ(coordinator->lastActionSummary(), c.message);
    ASSERT_EQ(signals.named("layout.tidyUp").size(), 1u);
    EXPECT_EQ(signals.named("layout.tidyUp").front().parameters,
              (TelemetryParameters{{"result", TelemetryValue(c.result)}, {"changedWindowCount", TelemetryValue(std::int64_t{0})}}));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, QuickLayoutTidyUpRefusalTest,
    ::testing::Values(
        RefusalCase{"missingAccessibility", [](QuickLayoutTidyUpTest& t) { t.desktop.permissions().setAccessibilityTrusted(false); },
                    "Tidy Up needs Accessibility permission", "hand.raised", "missingAccessibility"},
        RefusalCase{"disabled", [](QuickLayoutTidyUpTest& t) { static_cast<QuickLayoutTidyUpRefusalTest&>(t).disableRules(); },
                    "No Tidy Up actions enabled", "switch.2", "disabled"},
        RefusalCase{"noDisplay", [](QuickLayoutTidyUpTest& t) { t.desktop.screens().movePointer(Point{-5000, -5000}); },
                    "No display available for Tidy Up", "display.trianglebadge.exclamationmark", "noDisplay"},
        RefusalCase{"empty", [](QuickLayoutTidyUpTest& t) { static_cast<QuickLayoutTidyUpRefusalTest&>(t).onlyOuterGaps(); },
                    "Nothing to tidy", "minus.circle", "empty"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace torvane::testing::quick_layout_tidy_up_tests
