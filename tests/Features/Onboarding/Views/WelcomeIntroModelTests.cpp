/*
 * Checks the intro's cycle, which features one running app's letter at a time and moves on after
 * each interval. Time comes from a manual clock, so letters move only when a test advances it. The
 * running apps sit in an observable: the model reads them through one callback and hears of
 * changes through another. Each test calls make first, since there is no model before it, and then
 * activates the page to start the cycle.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Features/Onboarding/Views/WelcomeIntroModel.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/Observable.hpp"

namespace torvane::welcome_intro_model_tests {
namespace {

using namespace std::chrono_literals;

RunningAppSnapshot app(const std::string& name) {
    RunningAppSnapshot snapshot;
    snapshot.localizedName = name;
    snapshot.bundleIdentifier = "org.example." + name;
    snapshot.icon = "icon-" + name;
    return snapshot;
}

// The intro's model over running apps the test sets, on a manual clock.
class WelcomeIntroModelTest : public ::testing::Test {
protected:
    void make(std::vector<std::string> names) {
        std::vector<RunningAppSnapshot> snapshots;
        for (const auto& name : names) snapshots.push_back(app(name));
        // Set before the new model is built, so that it finds these apps at once. On a later make
        // the previous model is still alive here and is replaced only by the assignment below.
        running.set(std::move(snapshots));
        model = std::make_unique<WelcomeIntroModel>(WelcomeIntroModel::Dependencies{
            .clock = clock,
            .runningApps = [this] { return running.value(); },
            .observeRunningApps =
                [this](std::function<void()> handler) {
                    // The handler takes no argument, so the new list is dropped here and has to be
                    // read through runningApps.
                    return running.subscribe([handler = std::move(handler)](const auto&) { handler(); });
                },
            .refreshRunningApps = [this] { ++refreshes; },
            .iconSource = [](const RunningAppSnapshot& snapshot) { return QString::fromStdString("image://" + snapshot.icon); },
        });
    }
    // The featured letter after each of `steps` cycle intervals.
    std::string keysOver(int steps) {
        // The letter before the first advance is included, so the result has one letter more than
        // steps: four steps give five letters.
        std::string keys = model->activeKey().toStdString();
        for (int step = 0; step < steps; ++step) {
            clock.advance(WelcomeIntroModel::cycleInterval);
            keys += model->activeKey().toStdString();
        }
        return keys;
    }

    ManualExecutor executor;
    // The clock is built on the executor and needs it declared first. The model comes last, so it
    // is destroyed before the observable and the counter its callbacks use.
    ManualClock clock{executor};
    Observable<std::vector<RunningAppSnapshot>> running;
    int refreshes = 0;
    std::unique_ptr<WelcomeIntroModel> model;
};

TEST_F(WelcomeIntroModelTest, TheLetterMovesOnEveryCycleWhileActive) {
    make({"Files", "Mail", "Music"});
    EXPECT_EQ(keysOver(2), "FFF") << "nothing moves before the page is active";
    model->setActive(true);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(model->hasAppeared());
    // Music gets U because Mail already holds M. Three apps give F, M, U, and the fourth step
    // wraps round to M.
    EXPECT_EQ(keysOver(4), "FMUFM");
    clock.advance(WelcomeIntroModel::cycleInterval - 1ms);
    EXPECT_EQ(model->activeKey(), "M") << "not before 1.3 seconds";
    const auto examples = model->examples();
    ASSERT_EQ(examples.size(), 3);
    const auto first = examples.front().toMap();
    EXPECT_EQ(first.value("name").toString(), "Files");
    EXPECT_EQ(first.value("key").toString(), "F");
    EXPECT_EQ(first.value("icon").toString(), "image://icon-Files");
    EXPECT_EQ(model->heroAccessibleName(), "Press Hyper plus a letter to open an app.");

    model->setActive(false);
    // The clock stood 1 ms short of the next letter, yet three more intervals bring no move once
    // the page is inactive.
    EXPECT_EQ(keysOver(3), "MMMM");
    EXPECT_TRUE(model->hasAppeared()) << "it stays appeared";
}

TEST_F(WelcomeIntroModelTest, NothingCyclesWithReduceMotionOrFewerThanTwoApps) {
    make({"Files", "Mail"});
    model->setReducesMotion(true);
    model->setActive(true);
    EXPECT_EQ(keysOver(3), "FFFF");
    model->setReducesMotion(false);
    // The page stayed active all along, so allowing motion again is enough to start the cycle.
    EXPECT_EQ(keysOver(1), "FM");

    // A fresh model is inactive, whatever the last one was, and has to be activated again.
    make({"Files"});
    model->setActive(true);
    EXPECT_EQ(keysOver(2), "FFF");
    make({});
    model->setActive(true);
    EXPECT_EQ(model->selectedIndex(), -1);
    EXPECT_EQ(model->activeKey(), "S") << "the chord shows S without apps";
}

// Quitting the featured app (or any change of the row) starts the cycle again at the first app.
TEST_F(WelcomeIntroModelTest, AChangedRowStartsTheCycleAgain) {
    make({"Files", "Mail", "Music"});
    model->setActive(true);
    // Two intervals take the letter from F through M to U, away from the first app, so a restart
    // can be told from standing still.
    clock.advance(2 * WelcomeIntroModel::cycleInterval);
    ASSERT_EQ(model->activeKey(), "U");
    QSignalSpy changes(model.get(), &WelcomeIntroModel::changed);
    running.set({app("Files"), app("Mail")});
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(keysOver(2), "FMF");

    model->shutDown();
    running.set({app("Web")});
    // Following the new row would give W and cycling would give M, so three F's rule out both.
    EXPECT_EQ(keysOver(2), "FFF") << "a stopped program neither follows the apps nor cycles";
}

}  // namespace
}  // namespace torvane::welcome_intro_model_tests
