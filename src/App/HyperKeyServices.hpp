#pragma once

#include <functional>
#include <memory>

#include "App/AppSwitchHyperKeyRecoverySwitching.hpp"
#include "Features/Layout/RecordingTransientNoticePresenter.hpp"
#include "Features/Telemetry/AppLoggers.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/SerialQueue.hpp"
#include "OS/EventTaps.hpp"
#include "OS/HIDKeyMapping.hpp"
#include "OS/KeyEvents.hpp"
#include "OS/UserDefaults.hpp"
#include "OS/Workspace.hpp"
#include "Platform/Applications/ApplicationProvider.hpp"
#include "Platform/Diagnostics/DiagnosticStateReporter.hpp"
#include "Platform/Hotkeys/CapsLockHyperKeyController.hpp"
#include "Platform/Hotkeys/ExternalShortcutToolDetector.hpp"
#include "Platform/Hotkeys/HIDKeyRemappingClient.hpp"
#include "Platform/Hotkeys/HyperKeyDebugState.hpp"
#include "Platform/Hotkeys/HyperKeyEventTap.hpp"
#include "Platform/Hotkeys/HyperKeyRecoveryCoordinator.hpp"
#include "Platform/Hotkeys/SystemHIDKeyMappingStore.hpp"
#include "Settings/AppSettings.hpp"

namespace torvane {

// The built-in Hyper key and the detection of other keyboard tools, as the composition root builds
// and wires them: the debug recorder, the event tap with the program's poster and its deferred
// releases on a queue of their own, the HID remap, the controller, the detector, and the recovery,
// made on first use over the switching the root hands it. Main thread.
class HyperKeyServices {
public:
    struct Environment {
        MainExecutor& mainExecutor;
        Clock& clock;
        os::KeyEventService& keyEvents;
        os::EventTapService& eventTaps;
        os::HIDEventSystem& hidEventSystem;
        os::Workspace& workspace;
        ApplicationProvider& applicationProvider;
        // Whether Accessibility is granted, read afresh.
        std::function<bool()> hasAccessibilityPermission;
        os::UserDefaults& userDefaults;
        const AppLoggers& loggers;
        // The program's notices and diagnostic states; both must outlive the services.
        TransientNoticePresenting& transientNoticePresenter;
        DiagnosticStateReporter& diagnosticStateReporter;
        bool isRunningForPreviews = false;
    };

    explicit HyperKeyServices(const Environment& environment);
    ~HyperKeyServices();
    HyperKeyServices(const HyperKeyServices&) = delete;
    HyperKeyServices& operator=(const HyperKeyServices&) = delete;

    // At launch: scans for other keyboard tools, then starts the Hyper key from the settings.
    void start(const AppSettings& settings);
    // At quit: ends a running recovery. The Hyper key itself stops in `stopHyperKey`.
    void stopRecovery();
    // At quit, near the end: the Hyper key goes, with this program's remap.
    void stopHyperKey();

    // Where the tap's trigger events go, on the main thread; the hot-key engine's Hyper entry.
    void setTriggerEventHandler(std::function<void(const HyperKeyTriggerEvent&)> handler);
    // What the recovery takes out of the way and resets: asked once, when the recovery is built.
    // Each part must outlive these services' recovery.
    struct Switching {
        AppSwitchCoordinator& coordinator;
        QuickLayoutCoordinating& quickLayout;
        GlobalHotkeyEngine& hotkeyEngine;
    };
    void setSwitching(std::function<Switching()> switching);

    HyperKeyDebugState& debugState() { return debugState_; }
    HyperKeyEventTap& eventTap() { return *eventTap_; }
    HIDKeyRemappingClient& remapping() { return remapping_; }
    CapsLockHyperKeyController& controller() { return controller_; }
    ExternalShortcutToolDetector& externalShortcutToolDetector() { return detector_; }
    DiagnosticStateReporter& diagnosticStateReporter() { return diagnosticStateReporter_; }
    TransientNoticePresenting& transientNoticePresenter() { return noticePresenter_; }
    // Built on first use; `setSwitching` first.
    HyperKeyRecoveryCoordinator& recoveryCoordinator();

private:
    MainExecutor& mainExecutor_;
    const AppLoggers& loggers_;
    std::shared_ptr<std::function<void(const HyperKeyTriggerEvent&)>> triggerEventHandler_;
    HyperKeyDebugState debugState_;
    // Deferred releases are posted from here, off the main thread.
    SerialQueue releaseQueue_;
    std::shared_ptr<HyperKeyEventTap> eventTap_;
    SystemHIDKeyMappingStore mappingStore_;
    HIDKeyRemappingClient remapping_;
    CapsLockHyperKeyController controller_;
    ExternalShortcutToolDetector detector_;
    DiagnosticStateReporter& diagnosticStateReporter_;
    TransientNoticePresenting& noticePresenter_;
    std::function<Switching()> switching_;
    std::unique_ptr<AppSwitchHyperKeyRecoverySwitching> switchCoordinator_;
    std::unique_ptr<HyperKeyRecoveryCoordinator> recoveryCoordinator_;
};

}  // namespace torvane
