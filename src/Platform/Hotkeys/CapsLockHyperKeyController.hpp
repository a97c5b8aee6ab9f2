#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "Foundation/Observable.hpp"
#include "Foundation/Task.hpp"
#include "OS/KeyCodes.hpp"
#include "OS/Workspace.hpp"
#include "Platform/Hotkeys/BuiltInHyperKeyRecovering.hpp"
#include "Platform/Hotkeys/CapsLockHyperKeyStatus.hpp"
#include "Platform/Hotkeys/HIDKeyRemapping.hpp"
#include "Platform/Hotkeys/HyperKeyEventTapping.hpp"
#include "Settings/SettingsEnumerations.hpp"
#include "Settings/ShortcutModifierSet.hpp"

namespace torvane {

// Decides whether the built-in Hyper key is on and keeps its two layers in step: the HID remap of
// the chosen key to F18 and the event tap that turns F18 into Hyper. It publishes one status,
// re-checks both layers every 10 seconds while active and after every wake, and performs the
// reset that the Hyper key recovery asks for. Main thread.
//
// Callers that apply changed Hyper key settings do it in one order: write the effective modifier
// set into the tap, `refresh` unless recovering, `setSource`, `setEnabled`, then unless recovering
// `activate` or `deactivate`.
//
// Without Accessibility permission the tap cannot run, and a remap without its tap leaves the key
// dead (it types F18). So the remap is taken away whenever the tap stops for want of permission,
// and the periodic re-check goes on meanwhile, so both layers come back once permission returns.
//
// The re-check runs only while the key is wanted (or while the system refuses to take this
// program's remap away): a key turned on from outside the settings keeps the status it has, and no
// pass reports "Disabled" over layers that are in force. A remap that cannot be taken away keeps
// Caps Lock typing F18, so turning the key off then reports `unavailable` and tries again at every
// re-check and refresh until the removal goes through.
//
// The two layers: `HIDKeyRemappingClient` edits the user key-mapping list of `HIDEventSystem`,
// writing back every entry it cannot read and recording its own entry in the user defaults before
// writing it, so a later run removes what an abnormally ended run left; `HyperKeyEventTap` is an
// active tap at the head of the chain, whose pure `HyperKeyHoldEngine` decides the synthetic
// modifiers. `HyperKeyRecoveryCoordinator` runs the user's reset; `App/HyperKeyServices` builds it
// all, and the reset reaches switching through `App/AppSwitchHyperKeyRecoverySwitching`.
//
// No hold may outlive its key: the tap's `start` on an installed tap is a check (this controller's
// 10-second re-check and every refresh make one), and a hold whose key is up is cancelled and its
// modifiers released. `tests/Platform/Hotkeys/HyperKeySequenceTests.cpp` plays the odd sequences
// (lost key-ups, taps switched off, resets mid-hold, Shift in the Hyper set) through the whole chain.
class CapsLockHyperKeyController final : public BuiltInHyperKeyRecovering {
public:
    static constexpr Duration reconcileInterval = std::chrono::seconds(10);

    struct Dependencies {
        HIDKeyRemapping& hidRemappingClient;
        HyperKeyEventTapping& eventTap;
        // Whether Accessibility is granted; read afresh each time.
        std::function<bool()> hasAccessibilityPermission;
        // Whether the key is down in the hardware state (where a remapped key shows as F18).
        std::function<bool(os::KeyCode)> isPhysicalKeyDown;
        // Wake notifications.
        os::Workspace& workspace;
        // The reconcile loop and the wake refresh run as tasks here.
        TaskContext context;
        // In a preview process the status follows the wish and nothing is touched.
        bool isRunningForPreviews = false;
    };

    explicit CapsLockHyperKeyController(Dependencies dependencies);
    ~CapsLockHyperKeyController() override;
    CapsLockHyperKeyController(const CapsLockHyperKeyController&) = delete;
    CapsLockHyperKeyController& operator=(const CapsLockHyperKeyController&) = delete;

    CapsLockHyperKeyStatus status() const { return status_.value(); }
    Subscription observeStatus(std::function<void(const CapsLockHyperKeyStatus&)> handler);
    bool isEnabled() const { return isEnabled_; }
    void setEnabled(bool enabled) { isEnabled_ = enabled; }
    bool isRecovering() const { return isRecovering_; }
    BuiltInHyperKeySource source() const { return source_; }
    // Whether the periodic re-check is running.
    bool isReconciling() const { return reconcileTask_.isValid() && !reconcileTask_.isDone(); }

    // At launch, with the settings' `usesInternalHyperKey`, `builtInHyperKeySource` and
    // `appShortcutModifiers`.
    void start(bool enabled, BuiltInHyperKeySource source, const ShortcutModifierSet& modifiers);
    // At shutdown: turns the Hyper key off, removing this program's remap.
    void stop();
    // Re-evaluates without changing the wish.
    void refresh();
    // Changes the physical key; the old key's remap goes before the new one is installed.
    void setSource(BuiltInHyperKeySource source);
    // Turns both layers on now, whatever `isEnabled` says.
    void activate();
    // Turns both layers off now.
    void deactivate();

    // Releases the synthetic modifiers and reinstalls both layers, unless the key is still held.
    Task<HyperKeyRecoveryResult> recover() override;

private:
    void setStatus(CapsLockHyperKeyStatus status) { status_.set(status); }
    // Takes this program's remap away: `disabled`, or `unavailable` and a later try.
    void removeRemapOrKeepTrying();
    // Only while the key is wanted or a removal is outstanding.
    void startReconcileTask();
    void cancelReconcileTask();
    Task<void> reconcile(std::weak_ptr<CapsLockHyperKeyController*> alive);

    HIDKeyRemapping& hidRemappingClient_;
    HyperKeyEventTapping& eventTap_;
    std::function<bool()> hasAccessibilityPermission_;
    std::function<bool(os::KeyCode)> isPhysicalKeyDown_;
    os::Workspace& workspace_;
    TaskContext context_;
    bool isRunningForPreviews_;

    Observable<CapsLockHyperKeyStatus> status_{CapsLockHyperKeyStatus::disabled};
    bool isEnabled_ = false;
    bool isRecovering_ = false;
    // The system refused to take this program's remap away while the key was turned off.
    bool isRemovalOutstanding_ = false;
    BuiltInHyperKeySource source_ = BuiltInHyperKeySource::capsLock;
    TaskHandle<void> reconcileTask_;
    Subscription wakeObserver_;
    // Tasks and queued work check it before touching the controller.
    std::shared_ptr<CapsLockHyperKeyController*> alive_;
};

}  // namespace torvane
