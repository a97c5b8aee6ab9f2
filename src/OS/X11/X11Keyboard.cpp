#include "OS/X11/X11Keyboard.hpp"

#include <xcb/xinput.h>
#include "OS/X11/X11Xkb.hpp"
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-x11.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>
#include <map>

namespace torvane::os {

namespace {

// The devices XTest posts through, one keyboard and one pointer per master, named after it.
bool isXTestDeviceName(std::string_view name) { return name.contains("XTEST"); }

std::string_view deviceName(const xcb_input_xi_device_info_t& info) {
    return {xcb_input_xi_device_info_name(&info),
            static_cast<std::size_t>(std::max(xcb_input_xi_device_info_name_length(&info), 0))};
}

struct XkbContext {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    ~XkbContext() { xkb_context_unref(context); }
};

// The texts the keys type in the server's current layout, with no modifier held.
std::shared_ptr<const KeyboardLayout> readLayout(xcb_connection_t* connection) {
    XkbContext xkb;
    if (!xkb.context) return nullptr;
    const auto device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0) return nullptr;
    auto* keymap = xkb_x11_keymap_new_from_device(xkb.context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return nullptr;
    auto* state = xkb_x11_state_new_from_device(keymap, connection, device);
    const auto layout = state ? xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE) : 0;
    std::map<std::uint16_t, std::string> texts;
    for (KeyCode keyCode = 0; keyCode < 128; ++keyCode) {
        const auto keycode = X11KeyTable::positionalKeycode(keyCode);
        if (!keycode) continue;
        const xkb_keysym_t* keysyms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap, *keycode, layout, 0, &keysyms) < 1) continue;
        char text[8] = {};
        if (xkb_keysym_to_utf8(keysyms[0], text, sizeof text) <= 1) continue;
        if (static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7F) continue;
        texts.emplace(keyCode, text);
    }
    if (state) xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    return std::make_shared<TableKeyboardLayout>(std::move(texts));
}

}  // namespace

std::expected<std::unique_ptr<X11Keyboard>, std::string> X11Keyboard::open(const Clock& clock, X11Connection& connection) {
    std::unique_ptr<X11Keyboard> keyboard(new X11Keyboard(clock, connection));
    if (auto failure = keyboard->start()) return std::unexpected(std::move(*failure));
    return keyboard;
}

X11Keyboard::X11Keyboard(const Clock& clock, X11Connection& connection)
    : clock_(clock), connection_(connection), raw_(connection.raw()) {}

X11Keyboard::~X11Keyboard() {
    subscription_ = {};
    eventTaps_.reset();
    hotKeys_.reset();
    xcb_flush(raw_);
}

std::optional<std::string> X11Keyboard::start() {
    const auto display = connection_.displayName();
    std::uint8_t xkbErrorBase = 0;
    if (!xkb_x11_setup_xkb_extension(raw_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbEventBase_,
                                     &xkbErrorBase)) {
        return "The X server on display \"" + display + "\" has no XKB extension, so its keyboard cannot be read.";
    }
    const auto* input = xcb_get_extension_data(raw_, &xcb_input_id);
    const auto version = adoptReply(xcb_input_xi_query_version_reply(raw_, xcb_input_xi_query_version(raw_, 2, 2), nullptr));
    if (!input || !input->present || !version || version->major_version < 2) {
        return "The X server on display \"" + display + "\" has no XInput 2, so keys cannot be followed.";
    }
    inputOpcode_ = input->major_opcode;
    const auto* test = xcb_get_extension_data(raw_, &xcb_test_id);
    if (!test || !test->present) {
        return "The X server on display \"" + display + "\" has no XTEST extension, so keys cannot be posted.";
    }

    // The XTest keyboard: the program's own posted keys come from it.
    if (const auto devices = adoptReply(
            xcb_input_xi_query_device_reply(raw_, xcb_input_xi_query_device(raw_, XCB_INPUT_DEVICE_ALL), nullptr))) {
        for (auto it = xcb_input_xi_query_device_infos_iterator(devices.get()); it.rem; xcb_input_xi_device_info_next(&it)) {
            if (!isXTestDeviceName(deviceName(*it.data))) continue;
            if (it.data->type == XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD) xtestKeyboard_ = it.data->deviceid;
        }
    }

    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
                    XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
    xcb_input_xi_select_events(raw_, connection_.root(), 1, &selection.head);
    // Devices plugged in while the person's are held are held too.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } hierarchy{{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_HIERARCHY};
    xcb_input_xi_select_events(raw_, connection_.root(), 1, &hierarchy.head);
    // A held hot key repeats its press alone, without the release between.
    free(xcb_xkb_per_client_flags_reply(
        raw_,
        xcb_xkb_per_client_flags(raw_, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
        nullptr));
    const std::uint16_t xkbEvents = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    xcb_xkb_select_events(raw_, XCB_XKB_ID_USE_CORE_KBD, xkbEvents, 0, xkbEvents, 0xFF, 0xFF, nullptr);

    // The keys already down when the program starts.
    if (const auto keymap = adoptReply(xcb_query_keymap_reply(raw_, xcb_query_keymap(raw_), nullptr))) {
        for (int keycode = 8; keycode < 256; ++keycode) {
            if (keymap->keys[keycode / 8] & (1 << (keycode % 8))) {
                hardwareKeys_.set(static_cast<std::size_t>(keycode));
                sessionKeys_.set(static_cast<std::size_t>(keycode));
            }
        }
    }

    const auto root = connection_.root();
    hotKeys_ = std::make_unique<X11HotKeys>(clock_, raw_, root, [this] {
        std::lock_guard lock(mutex_);
        return *table_;
    }, [this] { connection_.noteRepliesTaken(); });
    eventTaps_ = std::make_unique<X11EventTaps>([this](bool hasActiveTap) {
        std::lock_guard lock(mutex_);
        hasActiveTap_ = hasActiveTap;
        updateHyperGrabLocked();
    });
    eventMonitors_ = std::make_unique<X11EventMonitors>();
    remap_ = std::make_unique<X11KeyRemap>(raw_, root);
    // A remap left by a program that ended without undoing it (and whose watcher could not) is
    // undone now, so this start finds the keymap as its layout gives it.
    static_cast<void>(remap_->restoreRemapsOfEndedPrograms({}));
    refreshMapping();
    // Named, so that the connection does not call for the others: nearly every event is a window's
    // (a desktop switch brings one or two for each window it shows or hides).
    subscription_ = connection_.addEventListener(keyboardEventKinds(),
                                                 [this](const xcb_generic_event_t& event) { handleEvent(event); });
    connection_.noteRepliesTaken();
    return std::nullopt;
}

void X11Keyboard::updateHyperGrabLocked() {
    const auto keycode = hasActiveTap_ ? table_->keycode(vk::f18) : std::nullopt;
    if (keycode == hyperGrabKeycode_) return;
    if (hyperGrabKeycode_) xcb_ungrab_key(raw_, *hyperGrabKeycode_, connection_.root(), XCB_MOD_MASK_ANY);
    hyperGrabKeycode_ = keycode;
    if (keycode) {
        xcb_grab_key(raw_, 1, connection_.root(), XCB_MOD_MASK_ANY, *keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    xcb_flush(raw_);
}

void X11Keyboard::refreshMapping() {
    auto layout = readLayout(raw_);
    std::function<void(std::shared_ptr<const KeyboardLayout>)> layoutChanged;
    {
        std::lock_guard lock(mutex_);
        // Replaced, never changed: a key event holds the table it started with.
        auto table = std::make_shared<X11KeyTable>(*table_);
        table->refresh(raw_);
        table_ = std::move(table);
        if (layout) layout_ = layout;
        layoutChanged = layoutChanged_;
        updateHyperGrabLocked();
    }
    hotKeys_->regrab();
    // A layout switch loads the layout's symbols afresh, the remapped key's too.
    if (remap_) static_cast<void>(remap_->keymapChanged());
    connection_.noteRepliesTaken();
    if (layout && layoutChanged) layoutChanged(layout);
}

std::shared_ptr<const KeyboardLayout> X11Keyboard::keyboardLayout() const {
    std::lock_guard lock(mutex_);
    return layout_;
}

void X11Keyboard::setKeyboardLayoutChangedHandler(std::function<void(std::shared_ptr<const KeyboardLayout>)> handler) {
    std::lock_guard lock(mutex_);
    layoutChanged_ = std::move(handler);
}

void X11Keyboard::setOwnWindowFocused(std::function<bool()> isOwnWindowFocused) {
    std::lock_guard lock(mutex_);
    isOwnWindowFocused_ = std::move(isOwnWindowFocused);
}

X11EventKinds X11Keyboard::keyboardEventKinds() const {
    // XInput's events all come as generic events; XKB's all under its first event.
    return X11EventKinds{XCB_GE_GENERIC, XCB_KEY_PRESS, XCB_KEY_RELEASE, XCB_MAPPING_NOTIFY} |
           X11EventKinds::extensionEvent(xkbEventBase_);
}

namespace {

// More key transitions than one grab of a chord sees: a server that sends raw events during grabs
// and never the core events in their place is not followed past this.
constexpr std::size_t maximumRawDuringGrab = 64;

}  // namespace

void X11Keyboard::handleEvent(const xcb_generic_event_t& event) {
    const auto type = static_cast<std::uint8_t>(event.response_type & 0x7F);
    if (type == XCB_GE_GENERIC) {
        const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
        if (generic.extension != inputOpcode_) return;
        const auto& raw = reinterpret_cast<const xcb_input_raw_key_press_event_t&>(event);
        switch (generic.event_type) {
        case XCB_INPUT_RAW_KEY_PRESS:
        case XCB_INPUT_RAW_KEY_RELEASE: {
            const auto keycode = static_cast<xcb_keycode_t>(raw.detail);
            const bool isDown = generic.event_type == XCB_INPUT_RAW_KEY_PRESS;
            // A raw event comes before the core event of the same key; a grab's keys are bounded.
            if ((hotKeyGrabKeycode_ || isHyperGrabActive_) && rawDuringGrab_.size() < maximumRawDuringGrab) {
                rawDuringGrab_.emplace_back(keycode, isDown);
            }
            handleRawKey(keycode, isDown, raw.sourceid);
            break;
        }
        case XCB_INPUT_RAW_BUTTON_PRESS:
        case XCB_INPUT_RAW_BUTTON_RELEASE:
            handleRawButton(raw.detail, generic.event_type == XCB_INPUT_RAW_BUTTON_PRESS);
            break;
        case XCB_INPUT_KEY_PRESS:
        case XCB_INPUT_KEY_RELEASE: {
            // Only a held device's events come to this client as device events (its grab).
            const auto& key = reinterpret_cast<const xcb_input_key_press_event_t&>(event);
            if (heldDevices_.contains(key.deviceid)) {
                handleRawKey(static_cast<xcb_keycode_t>(key.detail), generic.event_type == XCB_INPUT_KEY_PRESS,
                             key.sourceid, true);
            }
            break;
        }
        case XCB_INPUT_BUTTON_PRESS:
        case XCB_INPUT_BUTTON_RELEASE: {
            const auto& button = reinterpret_cast<const xcb_input_button_press_event_t&>(event);
            if (heldDevices_.contains(button.deviceid)) {
                handleRawButton(button.detail, generic.event_type == XCB_INPUT_BUTTON_PRESS, true);
            }
            break;
        }
        case XCB_INPUT_HIERARCHY:
            if (isHolding_) static_cast<void>(grabPhysicalDevices());
            break;
        default:
            break;
        }
        return;
    }
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
        if (key.event != connection_.root()) return;
        std::shared_ptr<const X11KeyTable> held;
        std::optional<xcb_keycode_t> hyperKeycode;
        {
            std::lock_guard lock(mutex_);
            held = table_;
            hyperKeycode = hyperGrabKeycode_;
        }
        const X11KeyTable& table = *held;
        const bool isPress = type == XCB_KEY_PRESS;
        if (hotKeyGrabKeycode_) {
            // A hot key's grab holds the keyboard until its key goes up, and meanwhile the server
            // sends this client no raw events: the core events of every key take their place, so the
            // modifiers let go before the hot key's own key (as tools that type chords do) and that
            // key's release still count.
            if (!isPress && key.detail == *hotKeyGrabKeycode_) hotKeyGrabKeycode_.reset();
            if (!takeRawDuringGrab(key.detail, isPress)) handleRawKey(key.detail, isPress, xtestKeyboard_);
            hotKeys_->handleKey(key, isPress, table);
            return;
        }
        if (isPress && hyperKeycode == key.detail && !isHyperGrabActive_) {
            // The Hyper key's grab took the keyboard until the key goes up. Its press came as a raw
            // event already; meanwhile the server sends this client no raw events, only the core
            // events of every key, under the modifiers the tap posts.
            isHyperGrabActive_ = true;
            return;
        }
        if (!isHyperGrabActive_) {
            // Core key events reach this client only through its grabs: this press came as a raw
            // event already, and its grab now has the keyboard until the key goes up.
            if (isPress) hotKeyGrabKeycode_ = key.detail;
            hotKeys_->handleKey(key, isPress, table);
            return;
        }
        if (!isPress && hyperKeycode == key.detail) isHyperGrabActive_ = false;
        if (!takeRawDuringGrab(key.detail, isPress)) handleRawKey(key.detail, isPress, xtestKeyboard_);
        hotKeys_->handleKey(key, isPress, table);
        return;
    }
    if (type == XCB_MAPPING_NOTIFY || (xkbEventBase_ && type == xkbEventBase_)) refreshMapping();
}

bool X11Keyboard::takeRawDuringGrab(xcb_keycode_t keycode, bool isDown) {
    const auto found = std::ranges::find(rawDuringGrab_, std::pair{keycode, isDown});
    const bool came = found != rawDuringGrab_.end();
    if (came) rawDuringGrab_.erase(found);
    // Once the grabs let the keyboard go, the raw events are the only ones again.
    if (!hotKeyGrabKeycode_ && !isHyperGrabActive_) rawDuringGrab_.clear();
    return came;
}

void X11Keyboard::handleRawKey(xcb_keycode_t keycode, bool isDown, std::uint16_t sourceDevice, bool isHeld) {
    const bool isFromXTest = xtestKeyboard_ != 0 && sourceDevice == xtestKeyboard_;
    KeyEvent event;
    std::function<bool()> isOwnWindowFocused;
    std::uint16_t modifiers = 0;
    {
        std::lock_guard lock(mutex_);
        const auto keyCode = table_->keyCode(keycode);
        const bool wasDown = sessionKeys_.test(keycode);
        // The program's own events are the XTest events it posted; another client's XTest input
        // (a remote desktop, a test's user) counts as the user's.
        std::optional<std::int64_t> ownUserData;
        bool isChordModifier = false;
        if (isFromXTest) {
            const auto posted = std::ranges::find_if(
                posted_, [&](const PostedKey& key) { return key.keycode == keycode && key.isDown == isDown; });
            if (posted != posted_.end()) {
                ownUserData = posted->userData;
                isChordModifier = posted->isChordModifier;
                posted_.erase(posted);
            }
        }
        sessionKeys_.set(keycode, isDown);
        if (!ownUserData) hardwareKeys_.set(keycode, isDown);
        const std::int64_t userData = ownUserData.value_or(0);
        if (!keyCode || isChordModifier) return;
        const bool isModifier = X11KeyTable::isModifierKey(*keyCode);
        // Modifiers do not repeat.
        if (isModifier && isDown && wasDown) return;
        event = KeyEvent{.type = isModifier ? EventType::flagsChanged : (isDown ? EventType::keyDown : EventType::keyUp),
                         .timestamp = clock_.systemUptime(),
                         .flags = table_->flagsOfHeldKeys(sessionKeys_),
                         .keyCode = *keyCode,
                         .isAutorepeat = isDown && wasDown,
                         .sourceUserData = userData};
        isOwnWindowFocused = isOwnWindowFocused_;
        modifiers = table_->modifierStateOfHeldKeys(sessionKeys_);
    }
    if (isHeld) {
        // It reached no other client, and no hot key: its grab is this client's. A key this program
        // posted goes on to the focused window, as it would have gone without the hold.
        const auto passed = eventTaps_->dispatch(event);
        if (passed && event.sourceUserData != 0) sendToFocus(keycode, isDown, modifiers);
        return;
    }
    const bool isTakenByHotKey = hotKeys_->takes(keycode, isDown, modifiers);
    if (const auto passed = eventTaps_->dispatch(event); passed && !isTakenByHotKey) {
        eventMonitors_->dispatch(*passed, isOwnWindowFocused && isOwnWindowFocused());
    }
}

void X11Keyboard::handleRawButton(std::uint32_t button, bool isDown, bool isHeld) {
    // X numbers the buttons from 1 (left, middle, right); the wheel's steps are buttons 4 to 7.
    if (button == 0 || (button >= 4 && button <= 7)) return;
    const MouseButton number = button == 1 ? 0 : button == 3 ? 1 : button == 2 ? 2 : button - 5;
    KeyEvent event;
    std::function<bool()> isOwnWindowFocused;
    {
        std::lock_guard lock(mutex_);
        if (isDown) {
            buttons_.insert(number);
        } else {
            buttons_.erase(number);
        }
        const auto type = number == 0   ? (isDown ? EventType::leftMouseDown : EventType::leftMouseUp)
                          : number == 1 ? (isDown ? EventType::rightMouseDown : EventType::rightMouseUp)
                                        : (isDown ? EventType::otherMouseDown : EventType::otherMouseUp);
        event = KeyEvent{.type = type,
                         .timestamp = clock_.systemUptime(),
                         .flags = table_->flagsOfHeldKeys(sessionKeys_),
                         .mouseButton = number};
        isOwnWindowFocused = isOwnWindowFocused_;
    }
    deliver(event, isOwnWindowFocused && isOwnWindowFocused(), isHeld);
}

void X11Keyboard::deliver(const KeyEvent& event, bool isOwnWindowFocused, bool isHeld) {
    const auto passed = eventTaps_->dispatch(event);
    if (passed && !isHeld) eventMonitors_->dispatch(*passed, isOwnWindowFocused);
}

bool X11Keyboard::holdPhysicalInput() {
    if (isHolding_) return true;
    isHolding_ = true;
    if (grabPhysicalDevices()) return true;
    releasePhysicalInput();
    return false;
}

void X11Keyboard::releasePhysicalInput() {
    isHolding_ = false;
    for (const auto device : std::exchange(heldDevices_, {})) xcb_input_xi_ungrab_device(raw_, XCB_CURRENT_TIME, device);
    xcb_flush(raw_);
}

bool X11Keyboard::grabPhysicalDevices() {
    const auto devices = adoptReply(
        xcb_input_xi_query_device_reply(raw_, xcb_input_xi_query_device(raw_, XCB_INPUT_DEVICE_ALL), nullptr));
    if (!devices) {
        connection_.noteRepliesTaken();
        return false;
    }
    struct Grab {
        std::uint16_t device = 0;
        xcb_input_xi_grab_device_cookie_t cookie{};
    };
    std::vector<Grab> grabs;
    std::set<std::uint16_t> present;
    for (auto it = xcb_input_xi_query_device_infos_iterator(devices.get()); it.rem; xcb_input_xi_device_info_next(&it)) {
        const auto& info = *it.data;
        present.insert(info.deviceid);
        // A grabbed slave lists as floating, whoever grabbed it: floating ones are held too, so a
        // device another client holds refuses the hold.
        const bool isSlave = info.type == XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD ||
                             info.type == XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER ||
                             info.type == XCB_INPUT_DEVICE_TYPE_FLOATING_SLAVE;
        // The XTest devices are held too: another program's synthetic input is no more the
        // program's than the person's. This program's own posted keys come back from them in the
        // order posted and are handed on to the focused window (`handleRawKey`).
        if (!isSlave || !info.enabled || heldDevices_.contains(info.deviceid)) continue;
        // Only what the taps need comes to this client; the grab holds everything the device sends.
        const std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_KEY_RELEASE |
                                   XCB_INPUT_XI_EVENT_MASK_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_BUTTON_RELEASE;
        grabs.push_back({info.deviceid, xcb_input_xi_grab_device(raw_, connection_.root(), XCB_CURRENT_TIME, XCB_CURSOR_NONE,
                                                                 info.deviceid, XCB_INPUT_GRAB_MODE_22_ASYNC,
                                                                 XCB_INPUT_GRAB_MODE_22_ASYNC, 0, 1, &mask)});
    }
    // A device unplugged meanwhile took its grab with it.
    std::erase_if(heldDevices_, [&](std::uint16_t device) { return !present.contains(device); });
    bool heldAll = true;
    for (const auto& grab : grabs) {
        const auto reply = adoptReply(xcb_input_xi_grab_device_reply(raw_, grab.cookie, nullptr));
        if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS) {
            heldDevices_.insert(grab.device);
        } else {
            heldAll = false;
        }
    }
    connection_.noteRepliesTaken();
    return heldAll;
}

void X11Keyboard::watchKeyRemaps(std::filesystem::path program) {
    remapWatcher_ = std::make_unique<X11KeyRemapWatcher>(std::move(program), connection_.displayName(), remap_->ownerToken());
    remap_->setRemapInForceHandler([watcher = remapWatcher_.get()] { static_cast<void>(watcher->ensureStarted()); });
}

void X11Keyboard::serverStoppedDelivering() { eventTaps_->disableAll(EventType::tapDisabledByUserInput); }

bool X11Keyboard::keyState(EventSourceStateID stateID, KeyCode keyCode) const {
    std::lock_guard lock(mutex_);
    const auto keycode = table_->keycode(keyCode);
    if (!keycode) return false;
    return (stateID == EventSourceStateID::hidSystemState ? hardwareKeys_ : sessionKeys_).test(*keycode);
}

EventFlags X11Keyboard::flagsState(EventSourceStateID stateID) const {
    std::lock_guard lock(mutex_);
    return table_->flagsOfHeldKeys(stateID == EventSourceStateID::hidSystemState ? hardwareKeys_ : sessionKeys_);
}

bool X11Keyboard::buttonState(EventSourceStateID, MouseButton button) const {
    std::lock_guard lock(mutex_);
    return buttons_.contains(button);
}

}  // namespace torvane::os
