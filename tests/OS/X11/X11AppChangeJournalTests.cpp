// Which apps a reader of the X11 desktop's running apps has to read again: those whose state
// differs from the last look, those that came and those that went.

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "OS/X11/X11AppChangeJournal.hpp"

namespace torvane::os::x11_app_change_journal_tests {
namespace {

X11AppState app(ProcessID pid, bool active = false) {
    return {.pid = pid, .launchSequence = static_cast<std::uint64_t>(pid), .isActive = active};
}

std::vector<ProcessID> sorted(std::vector<ProcessID> pids) {
    std::ranges::sort(pids);
    return pids;
}

TEST(X11AppChangeJournalTest, AReaderIsToldOfEveryAppThatChangedCameOrWentSinceItsCount) {
    X11AppChangeJournal journal;
    const auto first = journal.update({app(1), app(2, true), app(3)}, 0);
    ASSERT_TRUE(first.apps);
    EXPECT_EQ(sorted(*first.apps), (std::vector<ProcessID>{1, 2, 3}));

    // The same records again: nothing to read, and the count stands still.
    const auto same = journal.update({app(1), app(2, true), app(3)}, first.count);
    EXPECT_EQ(same.count, first.count);
    ASSERT_TRUE(same.apps);
    EXPECT_TRUE(same.apps->empty());

    // App 1 becomes active in place of 2, 3 quits and 4 launches.
    const auto switched = journal.update({app(1, true), app(2), app(4)}, first.count);
    ASSERT_TRUE(switched.apps);
    EXPECT_EQ(sorted(*switched.apps), (std::vector<ProcessID>{1, 2, 3, 4}));
    EXPECT_GT(switched.count, first.count);

    // A reader that read before the switch hears of it; one that read after, of nothing.
    EXPECT_EQ(sorted(*journal.changesSince(first.count).apps), (std::vector<ProcessID>{1, 2, 3, 4}));
    EXPECT_TRUE(journal.changesSince(switched.count).apps->empty());
    // A count this journal never gave (ahead of it) tells nothing: read everything.
    EXPECT_FALSE(journal.changesSince(switched.count + 1).apps);

    // Between two looks app 4 quit and a new app got its process number: the same state, but
    // another app (its name and entry are its own), so it is read again.
    auto relaunched = app(4);
    relaunched.launchSequence = 40;
    const auto reused = journal.update({app(1, true), app(2), relaunched}, switched.count);
    ASSERT_TRUE(reused.apps);
    EXPECT_EQ(*reused.apps, (std::vector<ProcessID>{4}));
}

TEST(X11AppChangeJournalTest, AReaderFromBeforeTheAppsGoneLongAgoWereLetGoReadsEverything) {
    X11AppChangeJournal journal;
    const auto start = journal.update({app(1)}, 0);
    // Many short-lived apps come and go.
    std::uint64_t count = start.count;
    for (ProcessID pid = 100; pid < 1100; ++pid) {
        count = journal.update({app(1), app(pid)}, count).count;
    }
    const auto late = journal.update({app(1)}, start.count);
    EXPECT_FALSE(late.apps);
    // A recent reader still gets the list, and it names the app that went last.
    const auto recent = journal.changesSince(count);
    ASSERT_TRUE(recent.apps);
    EXPECT_EQ(*recent.apps, (std::vector<ProcessID>{1099}));
}

}  // namespace
}  // namespace torvane::os::x11_app_change_journal_tests
