/*
 * Registers hot keys as key grabs on the root window and turns the key events they bring into
 * pressed and released events for the handlers. registerHotKey and regrab translate a key code and
 * modifiers through the current key table. handleKey matches incoming events against the
 * registrations, remembers the keys held down in pressed_, and delivers after letting go of
 * mutex_. A registration whose locks list is empty counts as not grabbed and matches no press
 * until a regrab succeeds for it.
 */
#include "OS/X11/X11HotKeys.hpp"

#include <algorithm>

#include "OS/X11/X11Connection.hpp"

namespace torvane::os {

X11HotKeys::X11HotKeys(const Clock& clock, xcb_connection_t* connection, xcb_window_t root,
                       std::function<X11KeyTable()> table, std::function<void()> repliesTaken)
    : clock_(clock), connection_(connection), root_(root), table_(std::move(table)), repliesTaken_(std::move(repliesTaken)) {}

X11HotKeys::~X11HotKeys() {
    std::lock_guard lock(mutex_);
    for (const auto& [ref, registration] : registrations_) ungrab(registration);
    xcb_flush(connection_);
}

std::expected<HotKeyHandlerRef, OSStatus> X11HotKeys::installHotKeyHandler(HotKeyHandler handler) {
    if (!handler) return std::unexpected(paramErr);
    std::lock_guard lock(mutex_);
    const auto ref = nextRef_++;
    handlers_.change([&](auto& handlers) { handlers.emplace_back(ref, std::move(handler)); });
    return HotKeyHandlerRef{ref};
}

OSStatus X11HotKeys::removeHotKeyHandler(HotKeyHandlerRef handler) {
    std::lock_guard lock(mutex_);
    const auto isRemoved = [&](const auto& entry) { return entry.first == handler.value; };
    if (std::ranges::none_of(*handlers_, isRemoved)) return paramErr;
    handlers_.change([&](auto& handlers) { std::erase_if(handlers, isRemoved); });
    return noErr;
}

// X matches a grab's modifiers exactly, so each lock combination needs a grab of its own: mask 0x4
// with locks 0 and 0x2 takes 0x4 and 0x6. The requests are all sent before the first check waits,
// and one refusal undoes the whole set.
bool X11HotKeys::grab(xcb_keycode_t keycode, std::uint16_t mask, const std::vector<std::uint16_t>& locks) {
    std::vector<xcb_void_cookie_t> cookies;
    for (const auto lockMask : locks) {
        cookies.push_back(xcb_grab_key_checked(connection_, 1, root_, static_cast<std::uint16_t>(mask | lockMask),
                                               keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    bool granted = true;
    for (const auto cookie : cookies) {
        if (auto* error = xcb_request_check(connection_, cookie)) {
            granted = false;
            std::free(error);
        }
    }
    // Waiting for the checks can move events from the socket into xcb's queue, where a wait on the
    // socket alone would not notice them. Both callers hold mutex_ here.
    if (repliesTaken_) repliesTaken_();
    if (!granted) {
        // Only this client's own grabs go: the combinations another client holds stay its.
        for (const auto lockMask : locks) {
            xcb_ungrab_key(connection_, keycode, root_, static_cast<std::uint16_t>(mask | lockMask));
        }
        xcb_flush(connection_);
    }
    return granted;
}

// Leaves the flush to the caller, and does nothing when locks is empty.
void X11HotKeys::ungrab(const Registration& registration) {
    for (const auto lockMask : registration.locks) {
        xcb_ungrab_key(connection_, registration.keycode, root_, static_cast<std::uint16_t>(registration.mask | lockMask));
    }
}

std::expected<HotKeyRef, OSStatus> X11HotKeys::registerHotKey(std::uint32_t keyCode, CarbonModifiers modifiers,
                                                              HotKeyID hotKeyID) {
    if (keyCode > 0xFFFF) return std::unexpected(eventHotKeyInvalidErr);
    const auto table = table_();
    const auto keycode = table.keycode(static_cast<KeyCode>(keyCode));
    const auto mask = table.modifierMask(modifiers);
    if (!keycode || !mask) return std::unexpected(eventHotKeyInvalidErr);
    std::lock_guard lock(mutex_);
    // Compares the translated keycode and mask, so two different key codes that land on the same X
    // key clash too.
    const bool taken = std::ranges::any_of(registrations_, [&](const auto& entry) {
        return entry.second.keycode == *keycode && entry.second.mask == *mask;
    });
    if (taken) return std::unexpected(eventHotKeyExistsErr);
    Registration registration{static_cast<KeyCode>(keyCode), modifiers, hotKeyID, *keycode, *mask, table.lockCombinations()};
    if (!grab(*keycode, *mask, registration.locks)) return std::unexpected(eventHotKeyExistsErr);
    // Drawn from the same counter as the handler refs, so no number stands for both.
    const auto ref = nextRef_++;
    registrations_.emplace(ref, std::move(registration));
    indexGrabbedKeysLocked();
    return HotKeyRef{ref};
}

OSStatus X11HotKeys::unregisterHotKey(HotKeyRef hotKey) {
    std::lock_guard lock(mutex_);
    const auto found = registrations_.find(hotKey.value);
    if (found == registrations_.end()) return eventHotKeyInvalidErr;
    ungrab(found->second);
    xcb_flush(connection_);
    registrations_.erase(found);
    indexGrabbedKeysLocked();
    return noErr;
}

void X11HotKeys::regrab() {
    const auto table = table_();
    std::lock_guard lock(mutex_);
    for (auto& [ref, registration] : registrations_) {
        // Has to precede the assignments below, since it names the grab by the old keycode, mask
        // and locks.
        ungrab(registration);
        const auto keycode = table.keycode(registration.keyCode);
        const auto mask = table.modifierMask(registration.modifiers);
        if (!keycode || !mask) {
            registration.locks.clear();
            continue;
        }
        registration.keycode = *keycode;
        registration.mask = *mask;
        registration.locks = table.lockCombinations();
        if (!grab(*keycode, *mask, registration.locks)) registration.locks.clear();
    }
    indexGrabbedKeysLocked();
    xcb_flush(connection_);
}

bool X11HotKeys::handleKey(const xcb_key_press_event_t& event, bool isPress, const X11KeyTable& table) {
    std::optional<HotKeyEvent> hotKeyEvent;
    {
        std::lock_guard lock(mutex_);
        // Lock bits and the pointer button bits above the low eight are dropped: state 0x116 with
        // a lock mask of 0x12 leaves 0x04.
        const auto modifiers = static_cast<std::uint16_t>(event.state & ~table.lockMask() & 0xFF);
        if (isPress) {
            // A key held down repeats its press; the hot key fired on the first.
            if (pressed_.contains(event.detail)) return true;
            if (!grabbedKeys_.test(event.detail)) return false;
            const auto match = std::ranges::find_if(registrations_, [&](const auto& entry) {
                return entry.second.keycode == event.detail && entry.second.mask == modifiers && !entry.second.locks.empty();
            });
            if (match == registrations_.end()) return false;
            // Kept by keycode, so the release is reported with the same ID even if the modifiers
            // went up first or the hot key was unregistered meanwhile.
            pressed_[event.detail] = match->second.id;
            hotKeyEvent = HotKeyEvent{HotKeyEventKind::pressed, match->second.id, clock_.systemUptime()};
        } else {
            const auto found = pressed_.find(event.detail);
            if (found == pressed_.end()) return false;
            hotKeyEvent = HotKeyEvent{HotKeyEventKind::released, found->second, clock_.systemUptime()};
            pressed_.erase(found);
        }
    }
    // Outside the lock, which deliver takes itself. The key counts as taken whatever the handlers
    // return.
    deliver(*hotKeyEvent);
    return true;
}

// Answers as handleKey would, without changing pressed_. The modifiers must come without lock
// bits, as they are compared with the stored mask directly.
bool X11HotKeys::takes(xcb_keycode_t keycode, bool isPress, std::uint16_t modifiers) const {
    std::lock_guard lock(mutex_);
    if (pressed_.contains(keycode)) return true;
    return isPress && grabbedKeys_.test(keycode) && std::ranges::any_of(registrations_, [&](const auto& entry) {
               return entry.second.keycode == keycode && entry.second.mask == modifiers && !entry.second.locks.empty();
           });
}

void X11HotKeys::indexGrabbedKeysLocked() {
    // Rebuilt whole because registrations can share a keycode under different masks, so removing
    // one must not clear the bit another still needs.
    grabbedKeys_.reset();
    for (const auto& [ref, registration] : registrations_) {
        if (!registration.locks.empty()) grabbedKeys_.set(registration.keycode);
    }
}

void X11HotKeys::deliver(const HotKeyEvent& event) {
    const auto handlers = [&] {
        std::lock_guard lock(mutex_);
        return handlers_.current();
    }();
    // Newest first.
    for (auto entry = handlers->rbegin(); entry != handlers->rend(); ++entry) {
        // The first handler that returns anything but eventNotHandledErr ends the delivery.
        if (entry->second(event) != eventNotHandledErr) return;
    }
}

}  // namespace torvane::os
