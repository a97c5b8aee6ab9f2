#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Foundation/Logger.hpp"
#include "Foundation/Observable.hpp"
#include "Foundation/Task.hpp"
#include "Platform/Diagnostics/DiagnosticStateReporter.hpp"
#include "Platform/Hotkeys/BuiltInHyperKeyRecovering.hpp"
#include "Platform/Hotkeys/HyperKeyRecoverySwitchCoordinating.hpp"
#include "Platform/Notices/TransientNoticePresenting.hpp"

namespace torvane {

// The notice that tells the user how a reset of the Hyper key ended.
struct HyperKeyRecoveryNotice {
    TransientShortcutNoticeContent content;
    TransientNoticeDisplayDuration duration = TransientNoticeDisplayDuration::brief;

    bool operator==(const HyperKeyRecoveryNotice&) const = default;
};

HyperKeyRecoveryNotice hyperKeyRecoveryNotice(const HyperKeyRecoveryResult::Outcome& outcome);

// Runs the user's reset of the built-in Hyper key (from the menu or the health center): Quick
// Layout and the modifier-only hold are taken out of the way, the controller releases its
// synthetic modifiers and reinstalls both layers, the hot-key engine forgets a held Hyper key, and
// the outcome is shown as a notice and logged. The time it runs is a diagnostic state. A second
// request while one runs joins it. Main thread.
class HyperKeyRecoveryCoordinator {
public:
    struct Dependencies {
        BuiltInHyperKeyRecovering& hyperKeyController;
        HyperKeyRecoverySwitchCoordinating& appSwitchCoordinator;
        TransientNoticePresenting& transientNoticePresenter;
        DiagnosticStateReporter& diagnosticStateReporter;
        // "Hotkeys".
        Logger logger;
    };

    explicit HyperKeyRecoveryCoordinator(Dependencies dependencies);
    ~HyperKeyRecoveryCoordinator();
    HyperKeyRecoveryCoordinator(const HyperKeyRecoveryCoordinator&) = delete;
    HyperKeyRecoveryCoordinator& operator=(const HyperKeyRecoveryCoordinator&) = delete;

    bool isRecovering() const { return isRecovering_.value(); }
    Subscription observeIsRecovering(std::function<void(const bool&)> handler);

    // The result of the recovery this call started or joined; never throws but for the caller's
    // own cancellation, which leaves the recovery running.
    Task<HyperKeyRecoveryResult> recover();
    // At shutdown: a running recovery ends without its notice; its diagnostic state ends now.
    void stop();

private:
    struct Run {
        bool isCancelled = false;
        DiagnosticStateSession session;
    };

    Task<HyperKeyRecoveryResult> run(std::shared_ptr<Run> run);
    Task<HyperKeyRecoveryResult> body(std::shared_ptr<Run> run);
    void endSession(const std::shared_ptr<Run>& run);

    BuiltInHyperKeyRecovering& hyperKeyController_;
    HyperKeyRecoverySwitchCoordinating& appSwitchCoordinator_;
    TransientNoticePresenting& transientNoticePresenter_;
    DiagnosticStateReporter& diagnosticStateReporter_;
    Logger logger_;

    Observable<bool> isRecovering_{false};
    TaskHandle<HyperKeyRecoveryResult> recoveryTask_;
    std::shared_ptr<Run> currentRun_;
    std::optional<DiagnosticStateSession> recoveryDiagnosticStateSession_;
    std::shared_ptr<HyperKeyRecoveryCoordinator*> alive_;
};

}  // namespace torvane
