/*
 * Tests when the update controller creates an updater, when it starts checks, and how it passes on
 * whether a check can start. The real updater is replaced by one that writes to a state shared
 * with the fixture, so a test can set its answers beforehand and read its counters afterwards.
 * Readiness goes from the updater's handler to the executor's queue, and reaches the controller
 * only when the test runs that queue by hand. Settings such as `canCheck` therefore have to be
 * made before makeController(), and results read after runUntilIdle().
 */
#include "App/SoftwareUpdateController.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Foundation/ManualExecutor.hpp"
#include "OS/MainBundle.hpp"
#include "TestSupport/RecordingTelemetry.hpp"

namespace torvane::software_update_controller_tests {
namespace {

// Changes a copy of the main bundle's information. The key is JSON and not a string, so that a
// test can also put in a number or a list.
os::BundleInfo bundleWithKey(nlohmann::json key) {
    os::BundleInfo bundle = os::mainBundleInfo();
    bundle.infoDictionary[std::string(os::updatePublicKeyInfoKey)] = std::move(key);
    return bundle;
}

// An updater that does what the test says and keeps what it was asked.
class RecordingUpdater final : public SoftwareUpdater {
public:
    // Kept apart from the updater because the controller owns that: the fixture can still read the
    // counts and call the handler through its own pointer.
    struct State {
        bool automaticChecks = true;
        bool canCheck = false;
        int backgroundChecks = 0;
        int userChecks = 0;
        std::function<void(bool)> readinessHandler;
    };
    explicit RecordingUpdater(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool automaticallyChecksForUpdates() const override { return state_->automaticChecks; }
    void checkForUpdatesInBackground() override { ++state_->backgroundChecks; }
    void checkForUpdates() override { ++state_->userChecks; }
    void observeCanCheckForUpdates(std::function<void(bool)> handler) override {
        // Reports the current value at once. The call has to come before the move, which leaves
        // `handler` unspecified.
        handler(state_->canCheck);
        state_->readinessHandler = std::move(handler);
    }

private:
    std::shared_ptr<State> state_;
};

class SoftwareUpdateControllerTest : public ::testing::Test {
protected:
    // The controller is given the fixture's telemetry and executor, and the factory captures
    // `this`, so it must not outlive the fixture.
    std::unique_ptr<SoftwareUpdateController> makeController(const os::BundleInfo& bundle) {
        return std::make_unique<SoftwareUpdateController>(bundle, telemetry.processInfo, telemetry.recorder, executor,
                                                          [this](const os::BundleInfo&) {
                                                              ++updatersMade;
                                                              // Every updater made in one test shares the same
                                                              // state, so the counts add up across controllers.
                                                              return std::make_unique<RecordingUpdater>(updater);
                                                          });
    }

    testing::RecordingTelemetry telemetry;
    ManualExecutor executor;
    std::shared_ptr<RecordingUpdater::State> updater = std::make_shared<RecordingUpdater::State>();
    int updatersMade = 0;
};

// A key counts when it is text with something other than white space in it. The list is refused
// even though it holds a usable key, since only the type of the value itself matters.
TEST_F(SoftwareUpdateControllerTest, TheUpdateKeyMustBeTextThatIsNotBlank) {
    const struct {
        const char* label;
        nlohmann::json key;
        bool configured;
    } cases[] = {
        {"a key", "aGVsbG8=", true},
        {"a key with white space around it", "  aGVsbG8=\n", true},
        {"spaces and line breaks", " \n\t \r\n", false},
        {"empty", "", false},
        {"a number", 42, false},
        {"a list", nlohmann::json::array({"aGVsbG8="}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SoftwareUpdateController::hasUpdateConfiguration(bundleWithKey(c.key)), c.configured);
    }
    EXPECT_FALSE(SoftwareUpdateController::hasUpdateConfiguration(os::mainBundleInfo()));
}

// `updatersMade` staying 0 shows that the factory was never called, not merely that its updater
// was dropped.
TEST_F(SoftwareUpdateControllerTest, WithoutTheKeyUpdatesStayOffAndAskingOnlyRecordsTheRequest) {
    const auto controller = makeController(os::mainBundleInfo());
    EXPECT_FALSE(controller->hasUpdater());
    EXPECT_EQ(updatersMade, 0);
    EXPECT_FALSE(controller->canCheckForUpdates());

    // Asking records "updates.checkRequested", which analytics takes no event from, and nothing else.
    controller->checkForUpdates();
    EXPECT_TRUE(telemetry.signals().empty());
    EXPECT_EQ(updater->userChecks, 0);
}

TEST_F(SoftwareUpdateControllerTest, EveryChangeOfTheUpdatersReadinessReachesTheController) {
    const auto controller = makeController(bundleWithKey("aGVsbG8="));
    ASSERT_TRUE(controller->hasUpdater());
    // The one check comes from making the controller, as `automaticChecks` is true by default.
    EXPECT_EQ(updater->backgroundChecks, 1);
    std::vector<bool> seen;
    auto subscription = controller->observeCanCheckForUpdates([&](bool canCheck) { seen.push_back(canCheck); });

    updater->readinessHandler(true);
    // Readiness lands on the main thread only.
    EXPECT_FALSE(controller->canCheckForUpdates());
    // Until this runs, the new value only waits in the queue, which is why the expectation above
    // still sees false.
    executor.runUntilIdle();
    EXPECT_TRUE(controller->canCheckForUpdates());
    updater->readinessHandler(false);
    executor.runUntilIdle();
    // The false reported while the controller was made is not in the list, as it changed nothing;
    // observers hear of changes only.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));

    controller->checkForUpdates();
    EXPECT_EQ(updater->userChecks, 1);
}

// The two answers are independent: turning automatic checks off stops the check at the start,
// while the readiness given at registration still reaches the controller.
TEST_F(SoftwareUpdateControllerTest, NoBackgroundCheckWhenTheFrameworkSaysSoButChecksCanStillStart) {
    updater->automaticChecks = false;
    updater->canCheck = true;
    const auto controller = makeController(bundleWithKey("aGVsbG8="));
    executor.runUntilIdle();
    EXPECT_EQ(updater->backgroundChecks, 0);
    EXPECT_TRUE(controller->canCheckForUpdates());
}

// With the variable set, even a valid key gives no updater. It is cleared again so that the second
// controller does get one.
TEST_F(SoftwareUpdateControllerTest, PreviewsAndLateReadinessAfterTheControllerWentTouchNothing) {
    telemetry.processInfo.setEnvironmentValue("XCODE_RUNNING_FOR_PLAYGROUNDS", "1");
    EXPECT_FALSE(makeController(bundleWithKey("aGVsbG8="))->hasUpdater());
    telemetry.processInfo.setEnvironmentValue("XCODE_RUNNING_FOR_PLAYGROUNDS", std::nullopt);

    auto controller = makeController(bundleWithKey("aGVsbG8="));
    const auto handler = updater->readinessHandler;
    handler(true);
    // The order is the point: the change is queued while the controller lives, and its work runs
    // only after the controller has gone. Nothing is left to compare afterwards; the queued work
    // just has to finish without reaching for the controller.
    controller.reset();
    executor.runUntilIdle();
}

}  // namespace
}  // namespace torvane::software_update_controller_tests
