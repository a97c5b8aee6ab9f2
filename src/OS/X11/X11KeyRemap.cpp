#include "OS/X11/X11KeyRemap.hpp"

#include <unistd.h>
#include "OS/X11/X11Xkb.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "OS/X11/Decoding/X11KeyRemapRecord.hpp"
#include "OS/X11/X11Connection.hpp"
#include "OS/X11/X11KeyTable.hpp"

namespace torvane::os {

namespace {

struct ModifierMap {
    std::uint8_t perModifier = 0;
    std::vector<xcb_keycode_t> keycodes;
};

ModifierMap readModifierMap(xcb_connection_t* connection) {
    const auto reply = adoptReply(xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!reply) return {};
    const auto* first = xcb_get_modifier_mapping_keycodes(reply.get());
    return {reply->keycodes_per_modifier,
            std::vector<xcb_keycode_t>(first, first + xcb_get_modifier_mapping_keycodes_length(reply.get()))};
}

void writeModifierMap(xcb_connection_t* connection, const ModifierMap& map) {
    // Busy while a key of the map is held: tried again shortly, a few times.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const auto reply = adoptReply(xcb_set_modifier_mapping_reply(
            connection, xcb_set_modifier_mapping(connection, map.perModifier, map.keycodes.data()), nullptr));
        if (!reply || reply->status != XCB_MAPPING_STATUS_BUSY) return;
        ::usleep(50'000);
    }
}

// The key at the usage's position on the keyboard page.
std::optional<KeyCode> keyCodeOfUsage(HIDUsage usage) {
    if ((usage >> 32) != keyboardUsagePage) return std::nullopt;
    return keyCodeForKeyboardUsageID(static_cast<std::uint32_t>(usage & 0xFFFFFFFF));
}

}  // namespace

X11KeyRemap::X11KeyRemap(xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection), root_(root), atom_(internAtom(connection, recordProperty)) {}

std::vector<HIDService> X11KeyRemap::copyServices() const {
    // The server merges every keyboard into its core keyboard, which is what the keymap applies to.
    return {HIDService{1, "X11 core keyboard", {{genericDesktopUsagePage, keyboardUsage}}}};
}

std::optional<nlohmann::json> X11KeyRemap::readRecordLocked() const {
    if (atom_ == XCB_ATOM_NONE) return std::nullopt;
    const auto reply = adoptReply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root_, atom_, XCB_ATOM_STRING, 0, x11MaximumKeyRemapRecordBytes / 4), nullptr));
    if (!reply || reply->format != 8 || xcb_get_property_value_length(reply.get()) <= 0) return std::nullopt;
    // Any client can write the property: the decoding keeps only entries as we write them.
    return decodeKeyRemapRecord(std::string_view(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                                 static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))));
}

void X11KeyRemap::writeRecordLocked(const std::optional<nlohmann::json>& record) {
    if (atom_ == XCB_ATOM_NONE) return;
    if (!record) {
        xcb_delete_property(connection_, root_, atom_);
    } else {
        const auto text = record->dump();
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom_, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(text.size()), text.data());
    }
}

std::optional<nlohmann::json> X11KeyRemap::copyProperty(std::string_view key) const {
    if (key != userKeyMappingProperty) return std::nullopt;
    std::lock_guard lock(mutex_);
    const auto record = readRecordLocked();
    if (!record) return std::nullopt;
    auto entries = nlohmann::json::array();
    for (const auto& remapped : (*record)["keys"]) {
        // A key another client bound anew is no longer remapped.
        const auto keysyms = keysymsOf(remapped.value("keycode", xcb_keycode_t{0}));
        if (keysyms.empty() || keysyms.front() != remapped.value("applied", xcb_keysym_t{0})) continue;
        entries.push_back({{std::string(keyMappingSourceKey), remapped.value("source", HIDUsage{0})},
                           {std::string(keyMappingDestinationKey), remapped.value("destination", HIDUsage{0})}});
    }
    return entries;
}

std::vector<xcb_keysym_t> X11KeyRemap::keysymsOf(xcb_keycode_t keycode) const {
    const auto reply = adoptReply(
        xcb_get_keyboard_mapping_reply(connection_, xcb_get_keyboard_mapping(connection_, keycode, 1), nullptr));
    if (!reply) return {};
    const auto* first = xcb_get_keyboard_mapping_keysyms(reply.get());
    return {first, first + xcb_get_keyboard_mapping_keysyms_length(reply.get())};
}

void X11KeyRemap::setKeysyms(xcb_keycode_t keycode, const std::vector<xcb_keysym_t>& keysyms) {
    if (keysyms.empty()) return;
    xcb_change_keyboard_mapping(connection_, 1, keycode, static_cast<std::uint8_t>(keysyms.size()), keysyms.data());
}

void X11KeyRemap::restoreLocked(const nlohmann::json& key) {
    const auto keycode = key.value("keycode", xcb_keycode_t{0});
    const auto current = keysymsOf(keycode);
    if (current.empty() || current.front() != key.value("applied", xcb_keysym_t{0})) return;
    // The modifier first: the server derives the key's action from its symbol and the modifier the
    // key is bound to when the symbol is set.
    const auto row = key.value("modifier", -1);
    if (row >= 0 && row < 8) {
        auto map = readModifierMap(connection_);
        if (std::ranges::find(map.keycodes, keycode) == map.keycodes.end()) {
            const auto begin = map.keycodes.begin() + row * map.perModifier;
            auto slot = std::find(begin, begin + map.perModifier, xcb_keycode_t{0});
            if (slot == begin + map.perModifier) {
                // The row is full: every row grows by one.
                ModifierMap wider{static_cast<std::uint8_t>(map.perModifier + 1), {}};
                for (int modifier = 0; modifier < 8; ++modifier) {
                    const auto from = map.keycodes.begin() + modifier * map.perModifier;
                    wider.keycodes.insert(wider.keycodes.end(), from, from + map.perModifier);
                    wider.keycodes.push_back(modifier == row ? keycode : 0);
                }
                map = std::move(wider);
            } else {
                *slot = keycode;
            }
            writeModifierMap(connection_, map);
        }
    }
    setKeysyms(keycode, key.value("original", std::vector<xcb_keysym_t>{}));
}

bool X11KeyRemap::applyLocked(HIDUsage source, HIDUsage destination, nlohmann::json& keys) {
    const auto sourceKey = keyCodeOfUsage(source);
    const auto destinationKey = keyCodeOfUsage(destination);
    if (!sourceKey || !destinationKey) return false;
    const auto keycode = X11KeyTable::positionalKeycode(*sourceKey);
    if (!keycode) return false;
    std::optional<xcb_keysym_t> keysym = X11KeyTable::functionKeysym(*destinationKey);
    if (!keysym) {
        const auto destinationKeycode = X11KeyTable::positionalKeycode(*destinationKey);
        if (!destinationKeycode) return false;
        const auto keysyms = keysymsOf(*destinationKeycode);
        if (keysyms.empty()) return false;
        keysym = keysyms.front();
    }
    const auto original = keysymsOf(*keycode);
    if (original.empty()) return false;
    auto map = readModifierMap(connection_);
    int row = -1;
    if (const auto found = std::ranges::find(map.keycodes, *keycode); found != map.keycodes.end()) {
        row = static_cast<int>((found - map.keycodes.begin()) / std::max<std::uint8_t>(map.perModifier, 1));
        *found = 0;
        writeModifierMap(connection_, map);
    }
    std::vector<xcb_keysym_t> applied(original.size(), 0);
    applied.front() = *keysym;
    setKeysyms(*keycode, applied);
    keys.push_back({{"keycode", *keycode},
                    {"original", original},
                    {"applied", *keysym},
                    {"modifier", row},
                    {"source", source},
                    {"destination", destination}});
    return true;
}

bool X11KeyRemap::setProperty(std::string_view key, const nlohmann::json& value) {
    if (key != userKeyMappingProperty || !value.is_array()) return false;
    std::vector<std::pair<HIDUsage, HIDUsage>> wanted;
    for (const auto& entry : value) {
        const auto source = keyMappingUsage(entry, keyMappingSourceKey);
        const auto destination = keyMappingUsage(entry, keyMappingDestinationKey);
        if (source && destination) wanted.emplace_back(*source, *destination);
    }
    std::unique_lock lock(mutex_);
    auto record = readRecordLocked().value_or(nlohmann::json{{"keys", nlohmann::json::array()}});
    auto kept = nlohmann::json::array();
    for (const auto& remapped : record["keys"]) {
        const std::pair<HIDUsage, HIDUsage> entry{remapped.value("source", HIDUsage{0}),
                                                  remapped.value("destination", HIDUsage{0})};
        if (const auto found = std::ranges::find(wanted, entry); found != wanted.end()) {
            wanted.erase(found);
            kept.push_back(remapped);
        } else {
            restoreLocked(remapped);
        }
    }
    bool applied = true;
    for (const auto& [source, destination] : wanted) applied = applyLocked(source, destination, kept) && applied;
    writeRecordLocked(kept.empty() ? std::nullopt : std::optional<nlohmann::json>(nlohmann::json{{"keys", kept}}));
    // Every request is carried out before the answer: a round trip.
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    const auto remapInForce = kept.empty() ? std::function<void()>{} : remapInForce_;
    lock.unlock();
    if (remapInForce) remapInForce();
    return applied;
}

void X11KeyRemap::setRemapInForceHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    remapInForce_ = std::move(handler);
}

bool X11KeyRemap::capsLockState() const {
    const auto reply =
        adoptReply(xcb_xkb_get_state_reply(connection_, xcb_xkb_get_state(connection_, XCB_XKB_ID_USE_CORE_KBD), nullptr));
    return reply && (reply->lockedMods & XCB_MOD_MASK_LOCK) != 0;
}

bool X11KeyRemap::setCapsLockState(bool isOn) {
    const auto cookie = xcb_xkb_latch_lock_state_checked(connection_, XCB_XKB_ID_USE_CORE_KBD, XCB_MOD_MASK_LOCK,
                                                         isOn ? XCB_MOD_MASK_LOCK : 0, 0, 0, 0, 0, 0);
    auto* error = xcb_request_check(connection_, cookie);
    const bool isDone = error == nullptr;
    free(error);
    return isDone;
}

}  // namespace torvane::os
