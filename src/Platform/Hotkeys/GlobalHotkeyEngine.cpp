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
      selfReference_(std::make_shared<Context>(Context{this, nullptr, physicalShiftSnapshots_, &environment_.executor})),
      overlayControls_(OverlayControlKeysServices{
          .hotKeys = environment_.hotKeys,
          .hotKeySignature = hotKeySignature,
          .logger = environment_.logger,
          .eventTapKeyEvents = *eventTapKeyEvents_,
          .modifierOnlyStateMachine = modifierOnlyStateMachine_,
          .usesPhysicalHyperInput = usesPhysicalHyperInput_,
          .hyperModifiers = [this]() -> std::optional<ShortcutModifierSet> {
              if (!modifierOnlyRegistration_) return std::nullopt;
              return modifierOnlyRegistration_->modifiers;
          },
          .takeNumericID = [this] { return takeNumericID(); },
          .restartModifierOnlyHold = [this] { restartModifierOnlyHold(); },
          .onQuickLayoutControl = onQuickLayoutControl,
          .onLayoutCreatorControl = onLayoutCreatorControl,
      }) {
    if (!installsEventHandlers || environment_.isRunningForPreviews) return;
    installCarbonHandler();
    installKeyMonitors();
}

GlobalHotkeyEngine::~GlobalHotkeyEngine() {
    stop();
    selfReference_->engine = nullptr;
}

// MARK: Global shortcuts

void GlobalHotkeyEngine::registerShortcut(const GlobalShortcutBinding& shortcut, const ShortcutRegistrationOwner& owner,
                                          ModifierOnlyInterveningKeyPolicy interveningKeyPolicy) {
    const std::string actionID = owner.logDescription();
    unregister(actionID);
    registerCarbonHotKey(shortcut, actionID);
    const auto stored = registrations_.insert_or_assign(actionID, Registration{shortcut, owner, interveningKeyPolicy}).first;
    registrationOrder_.push_back(&stored->second);
    refreshContinuationIgnoredKeyCodes();
    environment_.logger.info(fmt::format("Registered {} as {}", actionID,
                                         environment_.shortcutNaming.text(shortcut.modifiers, shortcut.layer, shortcut.keyBinding)));
}

void GlobalHotkeyEngine::unregister(const std::string& actionID) {
    if (const auto registration = registrations_.find(actionID); registration != registrations_.end()) {
        std::erase(registrationOrder_, &registration->second);
        registrations_.erase(registration);
    }
    refreshContinuationIgnoredKeyCodes();
    const auto hotKey = hotkeysByActionID_.find(actionID);
    if (hotKey == hotkeysByActionID_.end()) return;
    environment_.hotKeys.unregisterHotKey(hotKey->second);
    hotkeysByActionID_.erase(hotKey);
    std::erase_if(actionIDByNumericID_, [&](const auto& entry) { return entry.second == actionID; });
}

void GlobalHotkeyEngine::unregisterAll() {
    registrations_.clear();
    registrationOrder_.clear();
    lastInterveningKeyPolicyByKeyCode_.clear();
    refreshContinuationIgnoredKeyCodes();
    overlayControls_.forgetAll();
    for (const auto& [actionID, hotKey] : hotkeysByActionID_) environment_.hotKeys.unregisterHotKey(hotKey);
    hotkeysByActionID_.clear();
    actionIDByNumericID_.clear();
}

void GlobalHotkeyEngine::stop() {
    usesPhysicalHyperInput_ = false;
    isPhysicalHyperDown_ = false;
    cancelHoldTimer();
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
    removeKeyMonitors();
    removeCarbonHandler();
    unregisterAll();
}

std::vector<GlobalHotkeyEngine::Registration> GlobalHotkeyEngine::registrations() const {
    std::vector<Registration> list;
    list.reserve(registrationOrder_.size());
    for (const auto* registration : registrationOrder_) list.push_back(*registration);
    return list;
}

std::optional<std::uint32_t> GlobalHotkeyEngine::numericID(const std::string& actionID) const {
    for (const auto& [id, registered] : actionIDByNumericID_) {
        if (registered == actionID) return id;
    }
    return std::nullopt;
}

// MARK: Hot keys

std::uint32_t GlobalHotkeyEngine::takeNumericID() {
    const std::uint32_t id = nextNumericID_++;
    // Not expected to happen in a lifetime; should it, 0 is skipped, since no hot key is numbered 0.
    if (nextNumericID_ == 0) nextNumericID_ = 1;
    return id;
}

void GlobalHotkeyEngine::registerCarbonHotKey(const GlobalShortcutBinding& shortcut, const std::string& actionID) {
    const std::uint32_t id = takeNumericID();
    const auto hotKey = environment_.hotKeys.registerHotKey(
        shortcut.keyBinding.keyCode, carbonModifierMask(shortcut.modifiers, shortcut.layer), {hotKeySignature, id});
    if (!hotKey) throw HotkeyError::registrationFailed(actionID, hotKey.error());
    hotkeysByActionID_.insert_or_assign(actionID, *hotKey);
    actionIDByNumericID_.insert_or_assign(id, actionID);
}

void GlobalHotkeyEngine::installCarbonHandler() {
    if (handlerRef_) return;
    auto context = std::make_shared<Context>(Context{this, nullptr, physicalShiftSnapshots_, &environment_.executor});
    const auto handler = environment_.hotKeys.installHotKeyHandler(
        [context](const os::HotKeyEvent& event) { return handleCarbonHotKeyEvent(event, context); });
    if (!handler) {
        environment_.logger.error(fmt::format("Carbon hotkey event handler could not be installed: {}", handler.error()));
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
            return;
        }
        handlerRef_.reset();
    }
    carbonHandlerContext_.reset();
}

os::OSStatus GlobalHotkeyEngine::handleCarbonHotKeyEvent(const os::HotKeyEvent& event,
                                                         const std::shared_ptr<Context>& context) {
    if (!context) return os::noErr;
    if (event.hotKeyIDStatus != os::noErr) return event.hotKeyIDStatus;
    if (event.hotKeyID.signature != hotKeySignature) return os::noErr;
    // The Shift state is fixed now, at the event; the dispatch runs later.
    const HyperKeyPhysicalShiftSnapshot physicalShifts = context->physicalShiftSnapshots->read();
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
        const auto registration = *found;
        if (!isMet(registration.physicalShiftRequirement, physicalShifts)) return;
        const bool isCustomActionKey = registration.control.kind == QuickLayoutControl::Kind::actionModifierChanged &&
                                       overlayControls_.quickLayoutActionKey().customKey.has_value();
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
        if (registration.control.kind == LayoutCreatorHotkeyAction::Kind::actionKey) {
            overlayControls_.updateLayoutCreatorActionKeyFromHotKey(isPressed, physicalShifts);
        } else if (isPressed) {
            overlayControls_.deliverLayoutCreatorControl(registration.control.control);
        }
        return;
    }

    const auto actionID = actionIDByNumericID_.find(numericID);
    if (actionID == actionIDByNumericID_.end()) return;
    const auto registration = registrations_.find(actionID->second);
    if (registration == registrations_.end()) return;
    const GlobalShortcutBinding shortcut = registration->second.shortcut;
    const auto keyCode = static_cast<os::KeyCode>(shortcut.keyBinding.keyCode);
    if (!isPressed) {
        handleModifierOnlyKeyUp(keyCode);
        return;
    }
    // A hold under way sees the shortcut as a key pressed meanwhile; firing checks the second
    // layer's left Shift.
    const os::EventFlags flags = eventFlagMask(shortcut.modifiers, shortcut.layer);
    handleModifierOnlyKeyDown(keyCode, flags, physicalShifts);
    fire(keyCode, flags, physicalShifts, false);
}

void GlobalHotkeyEngine::installKeyMonitors() {
    const std::weak_ptr<Context> weakSelf = selfReference_;
    localMonitor_ = environment_.eventMonitors.addLocalMonitor(
        os::keyboardEventMask, [weakSelf](const os::KeyEvent& event) -> std::optional<os::KeyEvent> {
            const auto self = weakSelf.lock();
            if (!self || !self->engine) return event;
            return self->engine->handleLocalMonitorEvent(event);
        });
    globalMonitor_ = environment_.eventMonitors.addGlobalMonitor(os::keyboardEventMask, [weakSelf](const os::KeyEvent& event) {
        const auto self = weakSelf.lock();
        if (self && self->engine) self->engine->handleGlobalMonitorEvent(event);
    });
}

void GlobalHotkeyEngine::removeKeyMonitors() {
    if (localMonitor_) environment_.eventMonitors.removeMonitor(*localMonitor_);
    if (globalMonitor_) environment_.eventMonitors.removeMonitor(*globalMonitor_);
    localMonitor_.reset();
    globalMonitor_.reset();
}

double GlobalHotkeyEngine::uptimeSeconds() const {
    return std::chrono::duration<double>(environment_.clock.systemUptime()).count();
}

}  // namespace torvane
