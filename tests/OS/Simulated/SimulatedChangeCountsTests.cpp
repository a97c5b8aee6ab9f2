/*
 * Checks the counters that let a reader of the simulated desktop ask what changed since it last
 * looked. A reader keeps the count it was given and hands it back later; the answer is the new
 * count with the changed apps, or no list at all when it must read everything again. Window counts
 * per owner and the generation of the window list are checked in the same way, by comparing
 * readings taken before and after a change.
 */
#include <vector>

#include <gtest/gtest.h>

#include "OS/Simulated/SimulatedChangeCounts.hpp"
#include "OS/Simulated/SimulatedDesktopState.hpp"

namespace torvane::os::simulated_change_counts_tests {
namespace {

// Stamps an app with the count at which its record last changed, which is what appChangesSince
// compares with the reader's count.
SimulatedApp appChangedAt(ProcessID pid, std::uint64_t count) {
    SimulatedApp app;
    app.pid = pid;
    app.recordChanged = count;
    return app;
}

TEST(SimulatedChangeCountsTest, AReaderLearnsWhichAppsChangedSinceItsCountAndNothingOnceAppsWent) {
    SimulatedChangeCounts counts;
    const auto first = counts.appRecordChanged();
    const auto second = counts.appRecordChanged();
    const std::vector<SimulatedApp> apps{appChangedAt(501, first), appChangedAt(502, second)};

    // The comparison is strict: the app stamped with exactly the reader's count is already known
    // to it, so 502 alone is listed.
    EXPECT_EQ(counts.appChangesSince(first, apps), (RunningApplicationChanges{second, std::vector<ProcessID>{502}}));
    EXPECT_EQ(counts.appChangesSince(0, apps), (RunningApplicationChanges{second, std::vector<ProcessID>{501, 502}}));
    EXPECT_EQ(counts.appChangesSince(second, apps), (RunningApplicationChanges{second, std::vector<ProcessID>{}}));
    // A count from the future is not this desktop's: the reader reads everything again.
    EXPECT_EQ(counts.appChangesSince(second + 5, apps).apps, std::nullopt);

    // This takes one count for all apps. A reader at second has missed it and gets no list, while
    // one at second + 1 is up to date and gets an empty list.
    counts.everyAppRecordChanged();
    EXPECT_EQ(counts.appChangesSince(second, apps).apps, std::nullopt);
    EXPECT_EQ(counts.appChangesSince(second + 1, apps).apps, std::vector<ProcessID>{});
}

TEST(SimulatedChangeCountsTest, OwnerWindowCountsMoveOnApartUntilAChangeMarksEveryOwner) {
    SimulatedChangeCounts counts;
    counts.ownerWindowsChanged(501);
    const auto ofFirst = counts.windowChangeCount(501);
    EXPECT_GT(ofFirst, 0U);
    EXPECT_EQ(counts.windowChangeCount(502), 0U);

    counts.ownerWindowsChanged(502);
    EXPECT_EQ(counts.windowChangeCount(501), ofFirst);
    // Owner 502 had no count before, yet its first one lies above that of 501, so a count is not a
    // tally of the owner's own changes.
    EXPECT_GT(counts.windowChangeCount(502), ofFirst);

    counts.everyOwnerWindowsChanged();
    // Owner 503 was never named in a change, but a change that marks every owner reaches it too.
    const auto everyone = counts.windowChangeCount(503);
    EXPECT_EQ(counts.windowChangeCount(501), everyone);
    EXPECT_EQ(counts.windowChangeCount(502), everyone);

    // An owner whose number comes back after it left never reads a count it had before.
    counts.ownerWindowsChanged(501);
    const auto before = counts.windowChangeCount(501);
    counts.ownerLeft(501);
    EXPECT_GT(counts.windowChangeCount(501), before);
}

TEST(SimulatedChangeCountsTest, TheWindowListGenerationMovesOnWithEveryChange) {
    SimulatedChangeCounts counts;
    const auto start = counts.windowListGeneration();
    counts.windowListChanged();
    counts.windowListChanged();
    EXPECT_EQ(counts.windowListGeneration(), start + 2);
}

}  // namespace
}  // namespace torvane::os::simulated_change_counts_tests
