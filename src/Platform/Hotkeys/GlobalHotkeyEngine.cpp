/*
 * Registers global shortcuts as system hot keys and turns their events into calls on the main
 * executor. An event first passes `handleCarbonHotKeyEvent`, which filters it and reads the Shift
 * keys, then a posted `dispatchCarbonHotKey`, which looks its number up among the Quick Layout
 * controls, the Layout Creator controls and the shortcuts. Handler and engine share one `Context`,
 * and clearing its `engine` pointer cuts off work still queued. Adding or removing shortcuts here
 * ends with `refreshContinuationIgnoredKeyCodes`, so that the ignored keys follow the table.
 */
#include "Platform/Hotkeys/GlobalHotkeyEngine.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "Platform/Hotkeys/HotkeyError.hpp"
#include "Platform/Hotkeys/HotkeyModifierMasks.hpp"
#include "Settings/ShortcutNaming.hpp"

namespace torvane {

GlobalHotkeyEngine::GlobalHotkeyEngine(GlobalHotkeyEngineEnvironment environment, bool installsEventHandlers)
    : environment_(std::move(environment)),
      shortcuts_({environment_.hotKeys, hotKeySignature, environment_.logger, environment_.shortcutNaming}),
      holdTimer_(TaskContext{environment_.executor, environment_.clock},
                 [this](const Uuid& candidateID) { holdTimerExpired(candidateID); }),
      keyMonitors_(environment_.eventMonitors),
      overlayControls_(OverlayControlKeysServices{
          .hotKeys = environment_.hotKeys,
          .hotKeySignature = hotKeySignature,
          .logger = environment_.logger,
          .eventTapKeyEvents = *eventTapKeyEvents_,
          .modifierOnlyStateMachine = modifierOnlyStateMachine_,
          .usesPhysicalHyperInput = usesPhysicalHyperInput_,
          .hyperModifiers = [this]() -> std::optional<ShortcutModifierSet> {
              // Asked at each call rather than stored, so a later change of the modifier-only
              // registration is seen.
              if (!modifierOnlyRegistration_) return std::nullopt;
              return modifierOnlyRegistration_->modifiers;
          },
          .takeNumericID = [this] { return shortcuts_.takeNumericID(); },
          .restartModifierOnlyHold = [this] { restartModifierOnlyHold(); },
          .onQuickLayoutControl = onQuickLayoutControl,
          .onLayoutCreatorControl = onLayoutCreatorControl,
      }) {
    if (!installsEventHandlers || environment_.isRunningForPreviews) return;
    installCarbonHandler();
    keyMonitors_.install([this](const os::KeyEvent& event) { return handleMonitorEvent(event); });
}

GlobalHotkeyEngine::~GlobalHotkeyEngine() { stop(); }

// MARK: Global shortcuts

void GlobalHotkeyEngine::registerShortcut(const GlobalShortcutBinding& shortcut, const ShortcutRegistrationOwner& owner,
                                          ModifierOnlyInterveningKeyPolicy interveningKeyPolicy) {
    // A refused shortcut leaves the owner without its earlier one, and the tap no longer ignores its key.
    unregister(owner.logDescription());
    shortcuts_.add(shortcut, owner, interveningKeyPolicy);
    refreshContinuationIgnoredKeyCodes();
}

void GlobalHotkeyEngine::unregister(const std::string& actionID) {
    shortcuts_.remove(actionID);
    refreshContinuationIgnoredKeyCodes();
}

void GlobalHotkeyEngine::unregisterAll() {
    lastInterveningKeyPolicyByKeyCode_.clear();
    overlayControls_.forgetAll();
    shortcuts_.removeAll();
    refreshContinuationIgnoredKeyCodes();
}

// Unlike `unregisterAll`, this leaves the overlay control keys alone. The remembered key policies
// are cleared even for shortcuts that stay.
void GlobalHotkeyEngine::retainShortcuts(const std::vector<Registration>& wanted) {
    lastInterveningKeyPolicyByKeyCode_.clear();
    shortcuts_.retain(wanted);
    refreshContinuationIgnoredKeyCodes();
}

// The callbacks are cleared before the tap, monitors and hot keys are taken down, so nothing in
// that teardown can reach the client. The effects returned by the state machine's reset are
// dropped on purpose: a hold under way ends here without its owner being told.
void GlobalHotkeyEngine::stop() {
    usesPhysicalHyperInput_ = false;
    isPhysicalHyperDown_ = false;
    holdTimer_.cancel();
    (void)modifierOnlyStateMachine_.reset();
    modifierOnlyRegistration_.reset();
    onEvent = nullptr;
    onModifierOnlyHoldStartEvent = nullptr;
    onModifierOnlyHoldEvent = nullptr;
    onModifierOnlyHoldReleaseEvent = nullptr;
    onModifierOnlyHoldCancelEvent = nullptr;
    onQuickLayoutControl = nullptr;
    onLayoutCreatorControl = nullptr;
    removeModifierOnlyEventTap();
    keyMonitors_.remove();
    removeCarbonHandler();
    unregisterAll();
}

// MARK: Hot keys

void GlobalHotkeyEngine::installCarbonHandler() {
    // Keeps a second call from installing another handler and losing the reference to the first.
    if (handlerRef_) return;
    auto context = std::make_shared<Context>(Context{this, nullptr, physicalShiftSnapshots_, &environment_.executor});
    // The handler owns the context by shared pointer, so the context outlives any call in progress
    // even if the engine lets go of its own reference.
    const auto handler = environment_.hotKeys.installHotKeyHandler(
        [context](const os::HotKeyEvent& event) { return handleCarbonHotKeyEvent(event, context); });
    if (!handler) {
        environment_.logger.error(fmt::format("Carbon hotkey event handler could not be installed: {}", handler.error()));
        // The engine goes on without hot-key events; neither the reference nor the context is
        // stored.
        return;
    }
    handlerRef_ = *handler;
    carbonHandlerContext_ = std::move(context);
}

void GlobalHotkeyEngine::removeCarbonHandler() {
    // Events already on their way find no engine any more.
    if (carbonHandlerContext_) carbonHandlerContext_->engine = nullptr;
    if (handlerRef_) {
        const os::OSStatus status = environment_.hotKeys.removeHotKeyHandler(*handlerRef_);
        if (status != os::noErr) {
            environment_.logger.error(fmt::format("Carbon hotkey event handler could not be removed: {}", status));
            // A failed removal keeps the reference, so the next `stop`, at the latest the
            // destructor's, tries again. Until then the handler finds a context without an engine.
            return;
        }
        handlerRef_.reset();
    }
    carbonHandlerContext_.reset();
}

os::OSStatus GlobalHotkeyEngine::handleCarbonHotKeyEvent(const os::HotKeyEvent& event,
                                                         const std::shared_ptr<Context>& context) {
    if (!context) return os::noErr;
    // Without a readable id there is nothing to look up, so the read error itself is returned.
    if (event.hotKeyIDStatus != os::noErr) return event.hotKeyIDStatus;
    if (event.hotKeyID.signature != hotKeySignature) return os::noErr;
    // The Shift state is fixed now, at the event; the dispatch runs later.
    const HyperKeyPhysicalShiftSnapshot physicalShifts = context->physicalShiftSnapshots->read();
    // The id and kind are copied because the event is only borrowed for this call. The weak
    // pointer lets the work find out that the context is gone, and the `engine` check covers a
    // context that is still held after the engine has shut down.
    context->executor->post([weakContext = std::weak_ptr<Context>(context), id = event.hotKeyID.id, kind = event.kind,
                             physicalShifts] {
        const auto alive = weakContext.lock();
        if (alive && alive->engine) alive->engine->dispatchCarbonHotKey(id, kind, physicalShifts);
    });
    return os::noErr;
}

void GlobalHotkeyEngine::dispatchCarbonHotKey(std::uint32_t numericID, os::HotKeyEventKind kind,
                                              const HyperKeyPhysicalShiftSnapshot& physicalShifts) {
    const bool isPressed = kind == os::HotKeyEventKind::pressed;

    // The three tables draw their ids from one counter, so an id is in at most one of them.
    if (const auto* found = overlayControls_.quickLayoutControls().registration(numericID)) {
        // A copy, so that a table change made while the control is handled can't leave it
        // dangling.
        const auto registration = *found;
        // An unmet Shift requirement drops the event altogether; the other tables are not tried.
        if (!isMet(registration.physicalShiftRequirement, physicalShifts)) return;
        const bool isCustomActionKey = registration.control.kind == QuickLayoutControl::Kind::actionModifierChanged &&
                                       overlayControls_.quickLayoutActionKey().customKey.has_value();
        // Ordinary controls act on the press alone. A custom action key is held, so its release
        // must pass through as well.
        if (!isCustomActionKey) {
            if (isPressed) overlayControls_.deliverQuickLayoutControl(registration.control);
            return;
        }
        const os::EventFlags hyperFlags =
            modifierOnlyRegistration_ ? eventFlagMask(modifierOnlyRegistration_->modifiers) : 0;
        overlayControls_.updateQuickLayoutActionKey(static_cast<os::KeyCode>(overlayControls_.quickLayoutActionKey().customKey->keyCode), isPressed,
                                   hyperFlags, physicalShifts);
        return;
    }

    if (const auto* found = overlayControls_.layoutCreatorControls().registration(numericID)) {
        const auto registration = *found;
        if (!isMet(registration.physicalShiftRequirement, physicalShifts)) return;
        // The action key needs both press and release; the other controls ignore the release.
        if (registration.control.kind == LayoutCreatorHotkeyAction::Kind::actionKey) {
            overlayControls_.updateLayoutCreatorActionKeyFromHotKey(isPressed, physicalShifts);
        } else if (isPressed) {
            overlayControls_.deliverLayoutCreatorControl(registration.control.control);
        }
        return;
    }

    const auto* registration = shortcuts_.registration(numericID);
    // The hot key may have been unregistered between the event and this dispatch. As numbers are
    // not reused, a late event for number 7 finds nothing, even if the same keys are now
    // registered as 8.
    if (!registration) return;
    // Copied before anything fires, since a client's callback may change the registrations.
    const GlobalShortcutBinding shortcut = registration->shortcut;
    const auto keyCode = static_cast<os::KeyCode>(shortcut.keyBinding.keyCode);
    // A release never fires a shortcut; it only tells a possible hold that the key is up.
    if (!isPressed) {
        handleModifierOnlyKeyUp(keyCode);
        return;
    }
    // A hold under way sees the shortcut as a key pressed meanwhile; firing checks the second
    // layer's left Shift.
    const os::EventFlags flags = eventFlagMask(shortcut.modifiers, shortcut.layer);
    handleModifierOnlyKeyDown(keyCode, flags, physicalShifts);
    // Matches by key and flags, not by `numericID`, so among clashing shortcuts the first
    // registered one fires, whichever hot key the system reported.
    fire(keyCode, flags, physicalShifts, false);
}

double GlobalHotkeyEngine::uptimeSeconds() const {
    // Converts to fractional seconds: an uptime of 1500 ms gives 1.5.
    return std::chrono::duration<double>(environment_.clock.systemUptime()).count();
}

}  // namespace torvane
