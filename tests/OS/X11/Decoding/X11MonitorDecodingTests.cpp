#include "OS/X11/Decoding/X11MonitorDecoding.hpp"

#include <gtest/gtest.h>

#include "Foundation/Uuid.hpp"

namespace torvane::os::x11_monitor_decoding_tests {
namespace {

X11MonitorRecord record(std::string name, bool primary, std::uint16_t width = 1920, std::uint16_t height = 1080) {
    return X11MonitorRecord{.nameAtom = 500, .name = std::move(name), .primary = primary, .x = 0, .y = 0,
                            .width = width, .height = height, .output = 7, .edid = "\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00"};
}

TEST(X11MonitorDecodingTest, ThePrimaryComesFirstAndMonitorsWithoutAnAreaAreLeftOut) {
    const std::vector<X11MonitorRecord> records{record("HDMI-1", false), record("eDP-1", true), record("empty", false, 0, 1080),
                                                record("flat", false, 1920, 0)};
    const auto monitors = decodeMonitors(records);
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0].name, "eDP-1");
    EXPECT_TRUE(monitors[0].isBuiltIn);
    EXPECT_EQ(monitors[1].name, "HDMI-1");
    EXPECT_EQ(monitors[1].id, 7u);
    EXPECT_EQ(monitors[1].bounds, Rect(0, 0, 1920, 1080));
    // The same display always has the same UUID, and another EDID makes another.
    EXPECT_EQ(monitors[1].uuid, decodeMonitors(records)[1].uuid);
    auto other = record("HDMI-1", false);
    other.edid = "other";
    EXPECT_NE(decodeMonitors(std::vector{other})[0].uuid, monitors[1].uuid);
    EXPECT_TRUE(Uuid::parse(monitors[1].uuid).has_value());
}

TEST(X11MonitorDecodingTest, ManyMonitorsAndOddNamesAreBounded) {
    std::vector<X11MonitorRecord> records(1000, record("VIRTUAL", false));
    records.push_back(record("late primary", true));
    EXPECT_EQ(decodeMonitors(records).size(), x11MaximumMonitors);

    const auto named = decodeMonitors(std::vector{record(std::string(70000, '\xE9'), false)});
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].name.size(), 2 * x11MaximumMonitorNameBytes);
    EXPECT_EQ(named[0].name.substr(0, 2), "\xC3\xA9");
}

// Two monitors side by side, a panel 120 wide on the left one's right edge (the edge they share)
// and one 30 high along the right one's top.
TEST(X11MonitorDecodingTest, EachMonitorLeavesOutThePanelsAlongItsOwnEdges) {
    const std::vector<Rect> monitors{Rect(0, 0, 1920, 1080), Rect(1920, 0, 1600, 900)};
    const std::vector<Rect> perMonitor{Rect(1920, 30, 1600, 870), Rect(0, 0, 1800, 1080)};
    struct Case {
        const char* name;
        std::optional<Rect> workArea;
        std::vector<Rect> perMonitor;
        std::vector<Rect> expected;
    };
    const std::vector<Case> cases{
        // The manager's areas per monitor, in whatever order it lists them.
        {"per monitor", Rect(0, 30, 3520, 870), perMonitor, {Rect(0, 0, 1800, 1080), Rect(1920, 30, 1600, 870)}},
        // One work area for the whole screen says nothing of the shared edge.
        {"one work area", Rect(0, 30, 3520, 1050), {}, {Rect(0, 30, 1920, 1050), Rect(1920, 30, 1600, 870)}},
        {"no work area", std::nullopt, {}, monitors},
        // Rectangles that lie on no monitor whole, or have no area, are no monitor's.
        {"junk", std::nullopt, {Rect(1800, 0, 400, 900), Rect(100, 100, 0, 50), Rect(-5, 0, 100, 100)}, monitors},
        {"work area off every monitor", Rect(5000, 5000, 10, 10), {}, monitors},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(monitorVisibleFrames(monitors, c.workArea, c.perMonitor), c.expected) << c.name;
    }
    // Four cardinals a rectangle, positions signed; a rectangle cut short is left out, and no more
    // than asked for are read.
    const std::vector<std::uint32_t> cardinals{0, 30, 1800, 1050, 0xFFFFFFF6u, 0, 10, 10, 1, 2, 3};
    EXPECT_EQ(decodeWorkAreaRects(cardinals, 8), (std::vector<Rect>{Rect(0, 30, 1800, 1050), Rect(-10, 0, 10, 10)}));
    EXPECT_EQ(decodeWorkAreaRects(cardinals, 1).size(), 1u);
}

}  // namespace
}  // namespace torvane::os::x11_monitor_decoding_tests
