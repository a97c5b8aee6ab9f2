#include <gtest/gtest.h>

#include "OS/X11/X11KeyRemapWatcher.hpp"

namespace torvane::os::x11_held_keys_report_tests {
namespace {

using Keys = std::set<std::uint8_t>;

// What the keymap watcher makes of the reports on its socket: the last whole report counts, in
// whatever pieces it came; lines that are no report of ours, or too long, change nothing.
TEST(X11HeldKeysReportTest, TheLastWholeReportCountsAndAnythingElseIsLeftOut) {
    struct Case {
        std::string name;
        std::vector<std::string> pieces;
        Keys held;
    };
    const std::string longLine = "held" + std::string(2000, ' ') + "37\n";
    const std::vector<Case> cases{
        {"one report", {heldKeysReportLine({37, 24, 25})}, {24, 25, 37}},
        {"a later report replaces it", {heldKeysReportLine({37, 24}), heldKeysReportLine({})}, {}},
        {"a report in pieces", {"held 3", "7 2", "4\n"}, {24, 37}},
        {"a report not yet ended", {heldKeysReportLine({37}), "held 24"}, {37}},
        {"codes outside 8 to 255 are left out", {"held 3 255 256\n"}, {255}},
        {"a line that is no report", {heldKeysReportLine({37}), "hold 24\n", "held x\n", "held -5\n"}, {37}},
        {"an overlong line", {heldKeysReportLine({50}), longLine}, {50}},
        {"a report after an overlong one", {longLine.substr(0, 1500), longLine.substr(1500), "held 62\n"}, {62}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        X11HeldKeysReport report;
        for (const auto& piece : c.pieces) report.take(piece);
        EXPECT_EQ(report.heldKeys(), c.held);
    }
}

}  // namespace
}  // namespace torvane::os::x11_held_keys_report_tests
