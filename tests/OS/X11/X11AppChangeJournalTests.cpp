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

// The desktop lists its apps by process number, and the journal walks such a list beside the apps
// it keeps; a list in any other order is looked up app by app. Both tell a reader the same.
TEST(X11AppChangeJournalTest, TheAppsInAnyOrderTellTheSameChanges) {
    auto relaunched = app(5);
    relaunched.launchSequence = 50;
    const std::vector<std::vector<X11AppState>> looks{
        {app(3), app(5), app(9)},
        // Nothing changed.
        {app(3), app(5), app(9)},
        // One before every kept app came, the first and the last went, one became active.
        {app(1), app(5, true), app(7)},
        // Every app went and others came, around and between the old ones.
        {app(2), app(6), app(8), app(10)},
        // The process number of an app gone long ago taken by a new one, beside an app relaunched.
        {app(2), app(3), app(6, true), relaunched},
        {},
        {app(4)},
    };
    const auto reordered = [](std::vector<X11AppState> apps, int order) {
        if (order == 1) std::ranges::reverse(apps);
        // The last first, the rest in order: one step out of order.
        if (order == 2 && apps.size() > 1) std::ranges::rotate(apps, apps.end() - 1);
        return apps;
    };
    for (const int order : {1, 2}) {
        X11AppChangeJournal byProcess;
        X11AppChangeJournal inOrder;
        std::uint64_t since = 0;
        for (std::size_t index = 0; index < looks.size(); ++index) {
            const auto expected = byProcess.update(looks[index], since);
            const auto told = inOrder.update(reordered(looks[index], order), since);
            EXPECT_EQ(told.count, expected.count) << "look " << index << " order " << order;
            ASSERT_EQ(told.apps.has_value(), expected.apps.has_value()) << "look " << index << " order " << order;
            if (told.apps) {
                EXPECT_EQ(sorted(*told.apps), sorted(*expected.apps)) << "look " << index << " order " << order;
            }
            // Every reader that read at an earlier look is told the same as well.
            for (std::uint64_t earlier = 0; earlier <= since; ++earlier) {
                const auto fromEarlier = inOrder.changesSince(earlier).apps;
                const auto expectedFromEarlier = byProcess.changesSince(earlier).apps;
                ASSERT_EQ(fromEarlier.has_value(), expectedFromEarlier.has_value());
                if (fromEarlier) {
                    EXPECT_EQ(sorted(*fromEarlier), sorted(*expectedFromEarlier)) << "since " << earlier;
                }
            }
            since = expected.count;
        }
    }
}

// What a reader is told in full, look by look, for apps listed by process number.
TEST(X11AppChangeJournalTest, AppsListedByProcessTellWhichCameChangedAndWent) {
    struct Case {
        std::vector<X11AppState> before;
        std::vector<X11AppState> after;
        std::vector<ProcessID> changed;
    };
    auto hidden = app(4);
    hidden.isHidden = true;
    const std::vector<Case> cases{
        {{app(2), app(4)}, {app(2), app(4)}, {}},
        {{app(2), app(4)}, {app(1), app(2), app(4)}, {1}},
        {{app(2), app(4)}, {app(2), app(3), app(4), app(5)}, {3, 5}},
        {{app(2), app(4)}, {app(4)}, {2}},
        {{app(2), app(4)}, {app(2)}, {4}},
        {{app(2), app(4)}, {}, {2, 4}},
        {{app(2), app(4)}, {app(1), hidden, app(6)}, {1, 2, 4, 6}},
        {{}, {app(2), app(4, true)}, {2, 4}},
    };
    for (std::size_t index = 0; index < cases.size(); ++index) {
        X11AppChangeJournal journal;
        const auto first = journal.update(cases[index].before, 0);
        const auto second = journal.update(cases[index].after, first.count);
        ASSERT_TRUE(second.apps) << "case " << index;
        EXPECT_EQ(sorted(*second.apps), cases[index].changed) << "case " << index;
        EXPECT_EQ(second.count, first.count + cases[index].changed.size()) << "case " << index;
        // Nothing changed since: the apps as they are now are all kept.
        EXPECT_TRUE(journal.update(cases[index].after, second.count).apps->empty()) << "case " << index;
    }
}

}  // namespace
}  // namespace torvane::os::x11_app_change_journal_tests
