/*
 * Tests the reset of the built-in Hyper key, from the request to the notice the user sees. The
 * coordinator first clears Quick Layout through the switching object, then awaits the recoverer,
 * and on its result resets the engine's Hyper state, logs the outcome and presents a notice. Most
 * tests put a recoverer in place that waits for the test, so the state in the middle of a reset
 * can be examined. The last test runs the real controller on a simulated keyboard instead.
 */
#include <gtest/gtest.h>

#include <optional>

#include "Features/Layout/RecordingTransientNoticePresenter.hpp"
#include "Foundation/Completion.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "Platform/Hotkeys/CapsLockHyperKeyController.hpp"
#include "Platform/Hotkeys/HyperKeyRecoveryCoordinator.hpp"
#include "Platform/Hotkeys/HyperKeyTestSupport.hpp"

namespace torvane::hyper_key_recovery_coordinator_tests {
namespace {

using Outcome = HyperKeyRecoveryResult::Outcome;
using Kind = Outcome::Kind;
using Duration = TransientNoticeDisplayDuration;

// A controller whose reset ends when the test says, with the result the test gives.
struct ControlledRecoverer final : BuiltInHyperKeyRecovering {
    explicit ControlledRecoverer(const RecordingHyperKeyRecoverySwitchCoordinator& switching) : switching(switching) {}

    Task<HyperKeyRecoveryResult> recover() override {
        ++calls;
        // Taken on entry, so a test can tell which switching calls came before the key was touched
        // and which came after.
        switchCallsBeforeRecovery = switching.calls().size();
        // The completion is parked in finish, which leaves the coroutine suspended until the test
        // calls it with a result.
        co_return co_await withCompletion<HyperKeyRecoveryResult>([this](Completion<HyperKeyRecoveryResult> done) { finish = done; });
    }

    const RecordingHyperKeyRecoverySwitchCoordinator& switching;
    int calls = 0;
    std::size_t switchCallsBeforeRecovery = 0;
    // Empty until recover has run. A later recover replaces it, so it belongs to the latest reset.
    std::optional<Completion<HyperKeyRecoveryResult>> finish;
};

class HyperKeyRecoveryCoordinatorTest : public ::testing::Test {
protected:
    // Starts a reset and runs the executor dry, so on return the reset is waiting on the
    // recoverer, or this caller has joined one that already is.
    TaskHandle<HyperKeyRecoveryResult> startRecovery() {
        auto task = spawn(context, coordinator.recover());
        executor.runUntilIdle();
        return task;
    }
    // Ends the waiting reset. Needs an earlier startRecovery, because the parked completion is
    // dereferenced without a check.
    void finish(HyperKeyRecoveryResult result) {
        (*recoverer.finish)(result);
        // Runs what the result woke, so callers can check notices, logs and task results straight
        // away.
        executor.runUntilIdle();
    }

    // Members are built in this order and destroyed in reverse: the clock needs the executor, the
    // context needs both, and the coordinator comes last because it is given the objects above it.
    ManualExecutor executor;
    ManualClock clock{executor};
    TaskContext context{executor, clock};
    std::shared_ptr<MemoryLogStore> logs = std::make_shared<MemoryLogStore>();
    RecordingHyperKeyRecoverySwitchCoordinator switching;
    RecordingTransientNoticePresenter notices;
    std::vector<std::string> diagnosticStates;
    // A state that ends arrives without a label and is written as "inactive", so one full reset
    // leaves two entries.
    DiagnosticStateReporter reporter{[this](DiagnosticStateDomain domain, std::optional<std::string_view> label) {
        diagnosticStates.push_back(std::string(rawValue(domain)) + " " + std::string(label.value_or("inactive")));
    }};
    ControlledRecoverer recoverer{switching};
    HyperKeyRecoveryCoordinator coordinator{{recoverer, switching, notices, reporter, Logger("Hotkeys", logs, clock)}};
};

TEST_F(HyperKeyRecoveryCoordinatorTest, EachOutcomeHasItsNotice) {
    struct Case {
        Outcome outcome;
        const char* title;
        const char* symbol;
        Duration duration;
    };
    // physicalKeyHeld appears twice because its title names the key to release, while symbol and
    // duration stay the same.
    const Case cases[] = {
        {Outcome::of(Kind::restored), "Built-in Hyper key reset.", "checkmark.circle.fill", Duration::brief},
        {Outcome::of(Kind::disabled), "The built-in Hyper key is turned off.", "keyboard.badge.ellipsis", Duration::standard},
        {Outcome::of(Kind::permissionRequired), "Allow Accessibility, then reset the built-in Hyper key again.",
         "hand.raised.fill", Duration::extended},
        {Outcome::of(Kind::conflictingRemap), "Another remap owns the selected key. Review Hyper key settings.",
         "exclamationmark.triangle.fill", Duration::extended},
        {Outcome::of(Kind::noKeyboard), "No keyboard is available for the built-in Hyper key.", "keyboard.badge.ellipsis",
         Duration::extended},
        {Outcome::of(Kind::unavailable), "The built-in Hyper key could not be reset.", "exclamationmark.triangle.fill",
         Duration::extended},
        {Outcome::physicalKeyHeld(BuiltInHyperKeySource::capsLock), "Release Caps Lock, then reset the built-in Hyper key again.",
         "hand.raised.fill", Duration::extended},
        {Outcome::physicalKeyHeld(BuiltInHyperKeySource::rightCommand),
         "Release Right Super, then reset the built-in Hyper key again.", "hand.raised.fill", Duration::extended},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.title);
        const auto notice = hyperKeyRecoveryNotice(testCase.outcome);
        EXPECT_EQ(notice.content.title, testCase.title);
        EXPECT_TRUE(notice.content.highlights.empty());
        EXPECT_EQ(notice.content.highlightLayout, TransientShortcutNoticeHighlightLayout::trailing);
        EXPECT_EQ(notice.content.role.symbolName(), testCase.symbol);
        // Only a restored key may carry the success role. Turned off is a normal outcome too, but
        // not a success.
        EXPECT_EQ(notice.content.role.kind == TransientShortcutNoticeRole::Kind::success,
                  testCase.outcome.kind == Kind::restored);
        EXPECT_EQ(notice.duration, testCase.duration);
    }
    // The table compares durations by name only, so their lengths are pinned here.
    EXPECT_EQ(displayTime(Duration::brief), std::chrono::milliseconds(1400));
    EXPECT_EQ(displayTime(Duration::standard), std::chrono::milliseconds(2100));
    EXPECT_EQ(displayTime(Duration::extended), std::chrono::milliseconds(3600));
}

TEST_F(HyperKeyRecoveryCoordinatorTest, AResetClearsTheWayResetsTheKeyAndTellsTheUser) {
    std::vector<bool> recovering;
    // The list ends as true, false, which also shows that subscribing does not report the initial
    // false.
    const auto observation = coordinator.observeIsRecovering([&](const bool& value) { recovering.push_back(value); });
    auto task = startRecovery();
    EXPECT_TRUE(coordinator.isRecovering());
    EXPECT_TRUE(reporter.isActive(DiagnosticStateDomain::hyperKeyRecovery));
    EXPECT_EQ(recoverer.switchCallsBeforeRecovery, 2u) << "Quick Layout is out of the way first";

    finish({Outcome::of(Kind::restored), true});
    // An assertion that stops the test, since the result is read next and exists only once the
    // task is done.
    ASSERT_TRUE(task.isDone());
    EXPECT_EQ(task.result(), (HyperKeyRecoveryResult{Outcome::of(Kind::restored), true}));
    // The first two calls precede the recoverer, as the count of 2 above shows. The engine's Hyper
    // state is reset only after the result is in.
    EXPECT_EQ(switching.calls(), (std::vector<std::string>{"cancelQuickLayout(animated: false, recordsTelemetry: false)",
                                                            "resetQuickLayoutContinuation(cancelsModifierOnlyHold: true)",
                                                            "resetHotkeyEngineHyperState"}));
    ASSERT_EQ(notices.presentations().size(), 1u);
    EXPECT_EQ(notices.presentations()[0].content.title, "Built-in Hyper key reset.");
    EXPECT_EQ(notices.presentations()[0].duration, Duration::brief);
    EXPECT_EQ(notices.presentations()[0].anchor, std::nullopt);
    EXPECT_EQ(logs->messages(), (std::vector<std::string>{
                                    "Built-in Hyper key recovery requested",
                                    "Built-in Hyper key recovery completed result=restored releasedSyntheticModifiers=true"}));
    EXPECT_EQ(logs->allEntries().back().category, "Hotkeys");
    EXPECT_EQ(logs->allEntries().back().level, LogLevel::info);
    EXPECT_EQ(diagnosticStates, (std::vector<std::string>{"dev.brandvik.Torvane.hyper-key-recovery recovering",
                                                          "dev.brandvik.Torvane.hyper-key-recovery inactive"}));
    EXPECT_FALSE(coordinator.isRecovering());
    EXPECT_EQ(recovering, (std::vector{true, false}));
}

// The log gives the kind of outcome without the key, whereas the notice for the same result names
// Caps Lock.
TEST_F(HyperKeyRecoveryCoordinatorTest, TheLogNamesTheOutcome) {
    auto task = startRecovery();
    finish({Outcome::physicalKeyHeld(BuiltInHyperKeySource::capsLock), false});
    EXPECT_EQ(logs->messages().back(),
              "Built-in Hyper key recovery completed result=physicalKeyHeld releasedSyntheticModifiers=false");
    EXPECT_EQ(notices.presentations().back().content.title, "Release Caps Lock, then reset the built-in Hyper key again.");
}

// While a reset is running, another request waits for the same one: the recoverer is called once,
// one notice appears, the diagnostic state begins and ends once, and both callers get an equal
// result.
TEST_F(HyperKeyRecoveryCoordinatorTest, ASecondResetJoinsTheFirst) {
    auto first = startRecovery();
    auto second = startRecovery();
    finish({Outcome::of(Kind::disabled), false});
    EXPECT_EQ(recoverer.calls, 1);
    EXPECT_EQ(notices.presentations().size(), 1u);
    EXPECT_EQ(first.result(), second.result());
    EXPECT_EQ(diagnosticStates.size(), 2u);
}

TEST_F(HyperKeyRecoveryCoordinatorTest, QuittingDuringAResetSkipsTheNoticeAndEndsTheStateOnce) {
    auto first = startRecovery();
    auto joined = startRecovery();
    // Stopping ends the recovering state at once, although the recoverer has not answered yet.
    coordinator.stop();
    EXPECT_FALSE(coordinator.isRecovering());
    EXPECT_FALSE(reporter.isActive(DiagnosticStateDomain::hyperKeyRecovery));

    // The late result still reaches both callers, but the steps after it are skipped: no engine
    // reset, so the switching calls stay at 2, and no notice.
    finish({Outcome::of(Kind::restored), true});
    EXPECT_TRUE(notices.presentations().empty());
    EXPECT_EQ(logs->messages().back(), "Built-in Hyper key recovery cancelled during app shutdown");
    EXPECT_EQ(switching.calls().size(), 2u) << "the engine is left alone";
    // One entry from the start and one from the stop. The late result must not report the end
    // again.
    EXPECT_EQ(diagnosticStates.size(), 2u);
    EXPECT_EQ(joined.result().outcome, Outcome::of(Kind::restored)) << "a joined caller still gets the result";
    EXPECT_EQ(first.result().outcome, Outcome::of(Kind::restored));

    auto next = startRecovery();
    EXPECT_EQ(recoverer.calls, 2) << "a new reset after the stop starts afresh";
    finish({Outcome::of(Kind::restored), false});
    // This one notice comes from the second reset, as the stopped one presented none.
    EXPECT_EQ(notices.presentations().size(), 1u);
}

// Cancelling a caller's task drops only that caller's wait. The reset does not belong to whoever
// asked for it, so it stays active, takes its result and still tells the user.
TEST_F(HyperKeyRecoveryCoordinatorTest, ACallerThatStopsWaitingLeavesTheResetToFinish) {
    auto impatient = startRecovery();
    impatient.cancel();
    executor.runUntilIdle();
    EXPECT_TRUE(coordinator.isRecovering());
    finish({Outcome::of(Kind::restored), false});
    EXPECT_FALSE(coordinator.isRecovering());
    EXPECT_EQ(notices.presentations().size(), 1u);
}

// The whole reset on the simulated desktop, while the user holds Hyper.
TEST(HyperKeyRecoveryEndToEndTest, AResetWhileHyperIsHeldReleasesTheModifiersAndRestoresTheKey) {
    testing::HyperKeyWorld w;
    bool hasPermission = true;
    CapsLockHyperKeyController controller({w.remapping, *w.tap, [&] { return hasPermission; },
                                           [&](os::KeyCode key) {
                                               // The controller asks the HID state about physical
                                               // keys, while the checks below read the combined
                                               // session state, where the modifiers pressed by the
                                               // program show up.
                                               return w.keyboard().keyState(os::EventSourceStateID::hidSystemState, key);
                                           },
                                           w.world.desktop.workspace(), TaskContext{w.world.executor, w.world.clock}, false});
    RecordingHyperKeyRecoverySwitchCoordinator switching;
    RecordingTransientNoticePresenter notices;
    DiagnosticStateReporter reporter;
    // The real controller stands where the other tests put the controlled recoverer.
    HyperKeyRecoveryCoordinator coordinator({controller, switching, notices, reporter, w.logger});
    controller.start(true, BuiltInHyperKeySource::capsLock, {.command = true, .control = true, .option = true});
    // The key is already up again here, but its release is deferred, so the synthetic modifiers
    // are still down when the reset begins.
    w.keyboard().tapKey(os::vk::capsLock);
    w.settle();
    // Without Command down at this point, the later check that it is up would prove nothing.
    ASSERT_TRUE(w.keyboard().keyState(os::EventSourceStateID::combinedSessionState, os::vk::command));

    auto task = spawn(TaskContext{w.world.executor, w.world.clock}, coordinator.recover());
    w.settle();
    ASSERT_TRUE(task.isDone());
    // The true says that the reset found synthetic modifiers down and released them.
    EXPECT_EQ(task.result(), (HyperKeyRecoveryResult{Outcome::of(Kind::restored), true}));
    EXPECT_FALSE(w.keyboard().keyState(os::EventSourceStateID::combinedSessionState, os::vk::command));
    // A reset must leave the key working, not just let go: the controller is active again and its
    // tap is installed.
    EXPECT_EQ(controller.status(), CapsLockHyperKeyStatus::active);
    EXPECT_TRUE(w.tap->installedTap());
    EXPECT_EQ(notices.presentations().at(0).content.title, "Built-in Hyper key reset.");
    controller.stop();
}

}  // namespace
}  // namespace torvane::hyper_key_recovery_coordinator_tests
