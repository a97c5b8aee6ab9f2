#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Foundation/Clock.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/TaskHandle.hpp"
#include "OS/EventMonitors.hpp"
#include "OS/EventTaps.hpp"
#include "OS/HotKeys.hpp"
#include "OS/KeyEvents.hpp"
#include "Platform/Hotkeys/ControlHotkeyRegistry.hpp"
#include "Platform/Hotkeys/EventTapKeyEventRecorder.hpp"
#include "Platform/Hotkeys/FourCharCode.hpp"
#include "Platform/Hotkeys/GlobalShortcutMatch.hpp"
#include "Platform/Hotkeys/GlobalShortcutTable.hpp"
#include "Platform/Hotkeys/HotkeyKeyMonitors.hpp"
#include "Platform/Hotkeys/HotkeyInputDriving.hpp"
#include "Platform/Hotkeys/HyperKeyTriggerEvent.hpp"
#include "Platform/Hotkeys/LayoutCreatorControl.hpp"
#include "Platform/Hotkeys/LayoutCreatorHotkeyConfiguration.hpp"
#include "Platform/Hotkeys/LayoutPlacementActionKey.hpp"
#include "Platform/Hotkeys/ModifierOnlyHoldTimer.hpp"
#include "Platform/Hotkeys/ModifierOnlyHotkeyStateMachine.hpp"
#include "Platform/Hotkeys/ModifierOnlyInterveningKeyPolicy.hpp"
#include "Platform/Hotkeys/OverlayControlKeys.hpp"
#include "Platform/Hotkeys/PhysicalShiftSnapshotReader.hpp"
#include "Platform/Hotkeys/QuickLayoutControl.hpp"
#include "Platform/Hotkeys/QuickLayoutHotkeyConfiguration.hpp"
#include "Platform/Hotkeys/ShortcutRegistrationOwner.hpp"
#include "Settings/GlobalShortcutBinding.hpp"
#include "Settings/PhysicalShiftRequirement.hpp"
#include "Settings/ShortcutNaming.hpp"

namespace torvane {

class GlobalHotkeyEngine;

// The keyboard services the engine listens through, and where it runs.
struct GlobalHotkeyEngineEnvironment {
    os::HotKeyService& hotKeys;
    os::EventTapService& eventTaps;
    os::EventMonitorService& eventMonitors;
    os::KeyEventService& keyEvents;
    MainExecutor& executor;
    Clock& clock;
    // The "Hotkeys" category.
    Logger logger;
    // A preview process installs no handler and no monitors.
    bool isRunningForPreviews = false;
    // How the log and the registration failures write a shortcut.
    ShortcutNaming shortcutNaming{};
};

// What the hot-key handler and the modifier-only tap hold of the engine. Their deferred work holds
// the context weakly and finds the engine through it; the engine clears `engine` before it takes a
// handler or tap away, so work already on its way is dropped.
struct GlobalHotkeyEngineCallbackContext {
    // Main thread only.
    GlobalHotkeyEngine* engine = nullptr;
    // The tap's counter; none for the other contexts.
    std::shared_ptr<EventTapKeyEventRecorder> eventTapKeyEvents;
    std::shared_ptr<PhysicalShiftSnapshotReader> physicalShiftSnapshots;
    MainExecutor* executor = nullptr;
};

// The one object through which the program listens to the keyboard for global shortcuts. It
// registers each shortcut as a system hot key, receives its pressed and released events, and hands
// the shortcut's owner to its client. The control keys of the two layout overlays and the
// modifier-only shortcut (Hyper held or tapped alone) share its tables, its numeric hot-key ids
// and its event handler.
//
// Every hot key is named to the system by the signature "Torv" and a number from one counter that
// starts at 1, is spent by every attempt (also a refused one) and never goes back, so a number is
// never handed out twice while the engine lives; the counter and the global shortcuts are the
// `GlobalShortcutTable`.
//
// Main thread only, except the callbacks of the modifier-only tap: they copy the event, count key
// events and read the physical Shift state (each under its own small lock) and hand everything
// else to the main executor, so a busy main thread never holds the tap up.
//
// Split by concern over `GlobalHotkeyEngine*.cpp` (registration and hot-key dispatch, the
// modifier-only shortcut, firing and injected input); the overlay control keys and their action
// keys are `OverlayControlKeys` (read them through `overlayControls()`), the key monitors
// `HotkeyKeyMonitors` and the hold timer `ModifierOnlyHoldTimer`, which the engine owns. The
// decisions are pure and table-tested: `ModifierOnlyHotkeyStateMachine` (holds and history taps; the engine applies its
// effects, the hold timer is a `Task` on the clock), the control key tables
// (`QuickLayoutControlHotkeys`, `LayoutCreatorControlHotkeys`) and `shortcutMatches`. Firing takes
// the first matching registration in registration order; the key monitors fire only on an exact
// chord (`ShortcutModifierMatch::exact`), as the system's hot key takes it. A replayed layout
// action key (Shift by default) is the engine's only while a Quick Layout session (the Hyper key
// held) or the Layout Creator is open, as the control keys are; otherwise it is only a Shift and
// goes on to the app.
class GlobalHotkeyEngine final : public HotkeyInputDriving {
public:
    using OwnerCallback = std::function<void(const ShortcutRegistrationOwner&)>;

    using Registration = GlobalShortcutRegistration;

    // The modifier-only shortcut: its owner, the modifiers that make up Hyper, the hold.
    struct ModifierOnlyRegistration {
        ShortcutRegistrationOwner action;
        ShortcutModifierSet modifiers;
        double holdDuration = ModifierOnlyHotkeyStateMachine::initialHoldDuration;
        bool isHoldEnabled = true;

        bool operator==(const ModifierOnlyRegistration&) const = default;
    };

    static constexpr std::uint32_t hotKeySignature = fourCharCode("Torv");
    // Left, right and other mouse down, key down and up, flags changed, scroll wheel.
    static constexpr os::EventMask modifierOnlyEventTapMask =
        os::eventMask({os::EventType::leftMouseDown, os::EventType::rightMouseDown, os::EventType::keyDown,
                       os::EventType::keyUp, os::EventType::flagsChanged, os::EventType::scrollWheel,
                       os::EventType::otherMouseDown});

    // With `installsEventHandlers` (and outside previews) the hot-key handler and the two key
    // monitors are installed at once; the modifier-only tap only while a modifier-only
    // registration exists.
    GlobalHotkeyEngine(GlobalHotkeyEngineEnvironment environment, bool installsEventHandlers);
    // Runs `stop`.
    ~GlobalHotkeyEngine() override;
    GlobalHotkeyEngine(const GlobalHotkeyEngine&) = delete;
    GlobalHotkeyEngine& operator=(const GlobalHotkeyEngine&) = delete;

    // --- The client's callbacks, all called on the main thread ---
    OwnerCallback onEvent;
    OwnerCallback onModifierOnlyHoldStartEvent;
    OwnerCallback onModifierOnlyHoldEvent;
    OwnerCallback onModifierOnlyHoldReleaseEvent;
    OwnerCallback onModifierOnlyHoldCancelEvent;
    std::function<void(const QuickLayoutControl&)> onQuickLayoutControl;
    std::function<void(const LayoutCreatorControl&)> onLayoutCreatorControl;

    // --- Global shortcuts ---
    const ShortcutNaming& shortcutNaming() const { return environment_.shortcutNaming; }

    // Registers the owner's shortcut under the owner's log text, replacing its earlier one. Throws
    // `HotkeyError` when the system refuses; the owner is then left without a registration.
    void registerShortcut(const GlobalShortcutBinding& shortcut, const ShortcutRegistrationOwner& owner,
                          ModifierOnlyInterveningKeyPolicy interveningKeyPolicy);
    void unregister(const std::string& actionID);
    // Every global shortcut and overlay control key goes, and both applied overlay configurations
    // are forgotten. The modifier-only registration, the callbacks, the handler and the monitors stay.
    void unregisterAll();
    // The first half of a registration pass that changes only what changed: every global shortcut
    // not registered exactly as one of `wanted` goes (so its key is free for a new owner), the
    // others stay with their system hot key and number, unlogged. The pass then registers the
    // wanted shortcuts it does not hold (`holdsShortcut`) and puts them in its order
    // (`orderShortcuts`).
    void retainShortcuts(const std::vector<Registration>& wanted);
    bool holdsShortcut(const Registration& registration) const { return shortcuts_.holds(registration); }
    // Lookups take the registrations in this order of their owners' log texts.
    void orderShortcuts(const std::vector<std::string>& actionIDs) { shortcuts_.reorder(actionIDs); }
    // Both overlays' control keys go and their applied configurations are forgotten.
    void removeOverlayControlKeys() { overlayControls_.forgetAll(); }
    // Before a registration pass: the control keys of an overlay whose configuration is about to
    // change go now (`OverlayControlKeys::releaseUnlike`).
    void releaseOverlayControlKeysUnlike(const QuickLayoutHotkeyConfiguration& quickLayout,
                                         const LayoutCreatorHotkeyConfiguration& layoutCreator) {
        overlayControls_.releaseUnlike(quickLayout, layoutCreator);
    }
    // Shuts everything down; afterwards nothing is delivered. Safe to call again.
    void stop();

    // --- Overlay control keys (`OverlayControlKeys`) ---

    // Make the registered control keys match; an equal configuration changes nothing.
    void applyQuickLayoutHotkeyConfiguration(const QuickLayoutHotkeyConfiguration& configuration) {
        overlayControls_.applyQuickLayoutHotkeyConfiguration(configuration);
    }
    void applyLayoutCreatorHotkeyConfiguration(const LayoutCreatorHotkeyConfiguration& configuration) {
        overlayControls_.applyLayoutCreatorHotkeyConfiguration(configuration);
    }
    // What the control keys hold: the applied configurations and the action keys held.
    const OverlayControlKeys& overlayControls() const { return overlayControls_; }

    // --- The modifier-only shortcut (GlobalHotkeyEngineModifierOnly.cpp) ---

    const std::optional<ModifierOnlyRegistration>& modifierOnlyRegistration() const { return modifierOnlyRegistration_; }
    void setModifierOnlyRegistration(std::optional<ModifierOnlyRegistration> registration);
    // The coordinator and the Hyper key recovery reset or cancel it directly and then hand the
    // effects to `applyModifierOnlyEffects`.
    ModifierOnlyHotkeyStateMachine& modifierOnlyStateMachine() { return modifierOnlyStateMachine_; }
    // Hyper comes from the built-in Hyper key (`handleHyperKeyEvent`) rather than from flags.
    bool usesPhysicalHyperInput() const { return usesPhysicalHyperInput_; }
    void setUsesPhysicalHyperInput(bool uses) { usesPhysicalHyperInput_ = uses; }
    bool isPhysicalHyperDown() const { return isPhysicalHyperDown_; }
    void setPhysicalHyperDown(bool isDown) { isPhysicalHyperDown_ = isDown; }
    // Cancels a hold under way (pending or fired; its owner is told), and nothing else: asked
    // twice, the hold is cancelled once.
    void cancelModifierOnlyHold();
    // Forgets a held built-in Hyper key and returns the machine to idle, ending a hold under way.
    void resetPhysicalHyperState();

    void installModifierOnlyEventTap();
    void removeModifierOnlyEventTap();
    void applyModifierOnlyEffects(const ModifierOnlyHotkeyStateMachine::Effects& effects);
    // A non-modifier key went down, or up, during a possible hold.
    void handleModifierOnlyKeyDown(os::KeyCode keyCode, os::EventFlags modifierFlags,
                                   const HyperKeyPhysicalShiftSnapshot& physicalShifts);
    void handleModifierOnlyKeyUp(os::KeyCode keyCode);
    bool isAnyNonModifierKeyPressed() const;
    ModifierOnlyInterveningKeyPolicy interveningKeyPolicy(os::KeyCode keyCode, os::EventFlags modifierFlags,
                                                          const HyperKeyPhysicalShiftSnapshot& physicalShifts) const;

    // --- Firing and injected input (GlobalHotkeyEngineInjectedInput.cpp) ---

    // Fires the first registration, in registration order, that the key matches; false when none.
    bool fire(os::KeyCode keyCode, os::EventFlags modifierFlags, const HyperKeyPhysicalShiftSnapshot& physicalShifts,
              bool isInjected, ShortcutModifierMatch match = ShortcutModifierMatch::allowingExtraModifiers);
    // The built-in Hyper key went down or up, or its hold was abandoned.
    void handleHyperKeyEvent(const HyperKeyTriggerEvent& event, const std::function<bool()>& isAnyNonModifierKeyPressed);
    bool handleKeyDown(os::KeyCode keyCode, os::EventFlags modifierFlags,
                       const HyperKeyPhysicalShiftSnapshot& physicalShifts, bool isInjected) override;
    void injectHyperKeyDown() override;
    void injectHyperKeyUp() override;
    bool consumeInjectedKey(os::KeyCode keyCode, os::EventFlags modifierFlags,
                            const HyperKeyPhysicalShiftSnapshot& physicalShifts) override;

    // --- Shared with the modifier-only tap and the composition root ---
    EventTapKeyEventRecorder& eventTapKeyEvents() { return *eventTapKeyEvents_; }
    PhysicalShiftSnapshotReader& physicalShiftSnapshots() { return *physicalShiftSnapshots_; }

    // --- What the engine holds, for diagnostics and tests ---
    // The global shortcuts (in registration order) and the hot-key counter.
    const GlobalShortcutTable& shortcuts() const { return shortcuts_; }
    bool hasHotKeyHandler() const { return handlerRef_.has_value(); }
    bool hasKeyMonitors() const { return keyMonitors_.isInstalled(); }
    std::optional<os::EventTapID> modifierOnlyEventTap() const { return eventTap_; }
    bool hasPendingHoldTimer() const { return holdTimer_.isPending(); }

private:
    using Context = GlobalHotkeyEngineCallbackContext;

    // Hot keys and their events (GlobalHotkeyEngine.cpp).
    void installCarbonHandler();
    void removeCarbonHandler();
    static os::OSStatus handleCarbonHotKeyEvent(const os::HotKeyEvent& event, const std::shared_ptr<Context>& context);
    void dispatchCarbonHotKey(std::uint32_t numericID, os::HotKeyEventKind kind,
                              const HyperKeyPhysicalShiftSnapshot& physicalShifts);

    // A Quick Layout control key keeps the hold alive.
    void restartModifierOnlyHold();

    // The modifier-only tap, monitors and hold timer.
    static std::optional<os::KeyEvent> modifierOnlyEventTapCallback(const os::KeyEvent& event,
                                                                    const std::weak_ptr<Context>& weakContext);
    void handleModifierOnlyTapEvent(os::EventType type, os::KeyCode keyCode, os::EventFlags modifierFlags,
                                    const HyperKeyPhysicalShiftSnapshot& physicalShifts, bool isOwnHyperEvent);
    void handleTapKeyDown(os::KeyCode keyCode, os::EventFlags modifierFlags,
                          const HyperKeyPhysicalShiftSnapshot& physicalShifts);
    std::optional<os::KeyEvent> handleMonitorEvent(const os::KeyEvent& event);
    void handleMonitoredFlagsChanged(const os::KeyEvent& event);
    void feedModifierFlags(os::KeyCode keyCode, os::EventFlags modifierFlags, std::string_view source);
    void refreshContinuationIgnoredKeyCodes();
    void holdTimerExpired(const Uuid& candidateID);
    double uptimeSeconds() const;
    // A Quick Layout or Layout Creator session is open, so its action key is the engine's.
    bool isLayoutSessionActive() const;
    // Whether a replayed action key's press (or the release of a press it claimed) is the engine's.
    bool claimsInjectedActionKey(os::KeyCode keyCode, bool isDown);

    GlobalHotkeyEngineEnvironment environment_;

    // Firing takes the first match, so clashing shortcuts resolve the same way every time: the one
    // registered first wins.
    GlobalShortcutTable shortcuts_;
    std::optional<ModifierOnlyRegistration> modifierOnlyRegistration_;
    ModifierOnlyHotkeyStateMachine modifierOnlyStateMachine_;
    bool usesPhysicalHyperInput_ = false;
    bool isPhysicalHyperDown_ = false;
    // Replayed action keys whose press the engine claimed, until their release.
    std::set<os::KeyCode> claimedInjectedActionKeys_;
    std::unordered_map<std::uint32_t, ModifierOnlyInterveningKeyPolicy> lastInterveningKeyPolicyByKeyCode_;
    ModifierOnlyHoldTimer holdTimer_;
    const std::shared_ptr<EventTapKeyEventRecorder> eventTapKeyEvents_ = std::make_shared<EventTapKeyEventRecorder>();
    const std::shared_ptr<PhysicalShiftSnapshotReader> physicalShiftSnapshots_ =
        std::make_shared<PhysicalShiftSnapshotReader>();
    std::optional<os::HotKeyHandlerRef> handlerRef_;
    std::shared_ptr<Context> carbonHandlerContext_;
    HotkeyKeyMonitors keyMonitors_;
    std::optional<os::EventTapID> eventTap_;
    std::shared_ptr<Context> eventTapContext_;
    // After the state its services read.
    OverlayControlKeys overlayControls_;
};

}  // namespace torvane
