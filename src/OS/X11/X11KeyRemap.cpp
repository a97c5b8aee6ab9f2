#include "OS/X11/X11KeyRemap.hpp"

#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <thread>

#include "Foundation/Uuid.hpp"
#include "OS/X11/Decoding/X11KeyRemapRecord.hpp"
#include "OS/X11/X11Connection.hpp"
#include "OS/X11/X11KeyTable.hpp"
#include "OS/X11/X11Xkb.hpp"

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

// The modifier row the key is bound to, or -1.
int modifierRowOf(const ModifierMap& map, xcb_keycode_t keycode) {
    const auto found = std::ranges::find(map.keycodes, keycode);
    if (found == map.keycodes.end()) return -1;
    return static_cast<int>((found - map.keycodes.begin()) / std::max<std::uint8_t>(map.perModifier, 1));
}

// The row the usual modifier map binds a key of this symbol to (as the layouts' modifier_map
// rules do), or -1: what a key whose record cannot be trusted gets back.
int usualModifierRow(xcb_keysym_t keysym) {
    switch (keysym) {
    case XKB_KEY_Shift_L: case XKB_KEY_Shift_R: return 0;
    case XKB_KEY_Caps_Lock: return 1;
    case XKB_KEY_Control_L: case XKB_KEY_Control_R: return 2;
    case XKB_KEY_Alt_L: case XKB_KEY_Alt_R: case XKB_KEY_Meta_L: case XKB_KEY_Meta_R: return 3;
    case XKB_KEY_Num_Lock: return 4;
    case XKB_KEY_Super_L: case XKB_KEY_Super_R: case XKB_KEY_Hyper_L: case XKB_KEY_Hyper_R: return 6;
    case XKB_KEY_ISO_Level3_Shift: case XKB_KEY_Mode_switch: return 7;
    default: return -1;
    }
}

// The key at the usage's position on the keyboard page.
std::optional<KeyCode> keyCodeOfUsage(HIDUsage usage) {
    if ((usage >> 32) != keyboardUsagePage) return std::nullopt;
    return keyCodeForKeyboardUsageID(static_cast<std::uint32_t>(usage & 0xFFFFFFFF));
}

// The rules names the server's keymap was built from ("_XKB_RULES_NAMES": rules, model, layout,
// variant, options), each a short printable text; written by any client, so bounded and checked.
std::vector<std::string> readRulesNames(xcb_connection_t* connection, xcb_window_t root) {
    const auto atom = internAtom(connection, "_XKB_RULES_NAMES");
    if (atom == XCB_ATOM_NONE) return {};
    const auto reply = adoptReply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, root, atom, XCB_ATOM_STRING, 0, 256), nullptr));
    if (!reply || reply->format != 8) return {};
    const std::string_view bytes(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                 static_cast<std::size_t>(std::max(xcb_get_property_value_length(reply.get()), 0)));
    std::vector<std::string> names;
    std::string name;
    for (const char byte : bytes) {
        if (byte == '\0') {
            names.push_back(std::exchange(name, {}));
            if (names.size() == 5) break;
        } else if (std::isprint(static_cast<unsigned char>(byte))) {
            name += byte;
        } else {
            return {};
        }
    }
    if (!name.empty() && names.size() < 5) names.push_back(std::move(name));
    return names;
}

// The key's symbols as its layout gives them, in the core protocol's order (group 1 levels 1 and 2,
// then group 2's, a one-group key repeating group 1), `perKeycode` long; empty when the layout
// cannot be compiled here or gives the key nothing.
std::vector<xcb_keysym_t> layoutSymbols(xcb_connection_t* connection, xcb_window_t root, xcb_keycode_t keycode,
                                        std::size_t perKeycode) {
    const auto names = readRulesNames(connection, root);
    const auto nameAt = [&](std::size_t index) -> const char* {
        return index < names.size() && !names[index].empty() ? names[index].c_str() : nullptr;
    };
    const xkb_rule_names rules{nameAt(0), nameAt(1), nameAt(2), nameAt(3), nameAt(4)};
    auto* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (!context) return {};
    auto* keymap = xkb_keymap_new_from_names(context, &rules, XKB_KEYMAP_COMPILE_NO_FLAGS);
    std::vector<xcb_keysym_t> symbols;
    if (keymap) {
        const auto groups = xkb_keymap_num_layouts_for_key(keymap, keycode);
        const auto symbolAt = [&](xkb_layout_index_t group, xkb_level_index_t level) -> xcb_keysym_t {
            const xkb_keysym_t* found = nullptr;
            if (group >= groups || xkb_keymap_key_get_syms_by_level(keymap, keycode, group, level, &found) < 1) return 0;
            return found[0];
        };
        if (groups > 0 && symbolAt(0, 0) != 0) {
            const xkb_layout_index_t second = groups > 1 ? 1 : 0;
            symbols = {symbolAt(0, 0), symbolAt(0, 1), symbolAt(second, 0), symbolAt(second, 1)};
            symbols.resize(std::max<std::size_t>(perKeycode, 1), 0);
        }
        xkb_keymap_unref(keymap);
    }
    xkb_context_unref(context);
    return symbols;
}

bool isOwnerToken(std::string_view owner) {
    return !owner.empty() && owner.size() <= x11MaximumKeyRemapOwnerBytes &&
           std::ranges::all_of(owner, [](char c) { return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'; });
}

}  // namespace

X11KeyRemap::X11KeyRemap(xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection), root_(root), atom_(internAtom(connection, recordProperty)) {
    owner_ = "_TORVANE_KEY_REMAP_OWNER_" + Uuid::random().text();
    std::ranges::replace(owner_, '-', '_');
    std::ranges::transform(owner_, owner_.begin(), [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
}

X11KeyRemap::~X11KeyRemap() {
    if (ownerWindow_ != XCB_WINDOW_NONE) {
        xcb_destroy_window(connection_, ownerWindow_);
        xcb_flush(connection_);
    }
}

std::vector<HIDService> X11KeyRemap::copyServices() const {
    // The server merges every keyboard into its core keyboard, which is what the keymap applies to.
    return {HIDService{1, "X11 core keyboard", {{genericDesktopUsagePage, keyboardUsage}}}};
}

std::vector<X11KeyRemap::Remap> X11KeyRemap::readRecordLocked() const {
    if (atom_ == XCB_ATOM_NONE) return {};
    const auto reply = adoptReply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root_, atom_, XCB_ATOM_STRING, 0, x11MaximumKeyRemapRecordBytes / 4), nullptr));
    if (!reply || reply->format != 8 || xcb_get_property_value_length(reply.get()) <= 0) return {};
    // Any client can write the property: the decoding keeps only entries as we write them.
    const auto record =
        decodeKeyRemapRecord(std::string_view(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                              static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))));
    std::vector<Remap> remaps;
    if (!record) return remaps;
    for (const auto& entry : (*record)["keys"]) {
        remaps.push_back(Remap{.keycode = entry["keycode"].get<xcb_keycode_t>(),
                               .original = entry["original"].get<std::vector<xcb_keysym_t>>(),
                               .applied = entry["applied"].get<xcb_keysym_t>(),
                               .modifier = entry.value("modifier", -1),
                               .source = entry["source"].get<HIDUsage>(),
                               .destination = entry["destination"].get<HIDUsage>(),
                               .owner = entry.value("owner", std::string())});
    }
    return remaps;
}

void X11KeyRemap::writeRecordLocked(const std::vector<Remap>& foreign) {
    if (atom_ == XCB_ATOM_NONE) return;
    auto keys = nlohmann::json::array();
    for (const std::vector<Remap>* remaps : {static_cast<const std::vector<Remap>*>(&own_), &foreign}) {
        for (const auto& remap : *remaps) {
            keys.push_back({{"keycode", remap.keycode},
                            {"original", remap.original},
                            {"applied", remap.applied},
                            {"modifier", remap.modifier},
                            {"source", remap.source},
                            {"destination", remap.destination},
                            {"owner", remap.owner}});
        }
    }
    if (keys.empty()) {
        xcb_delete_property(connection_, root_, atom_);
    } else {
        const auto text = nlohmann::json{{"keys", std::move(keys)}}.dump();
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom_, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(text.size()), text.data());
    }
}

std::vector<xcb_keysym_t> X11KeyRemap::keysymsOf(xcb_keycode_t keycode) const {
    const auto reply = adoptReply(
        xcb_get_keyboard_mapping_reply(connection_, xcb_get_keyboard_mapping(connection_, keycode, 1), nullptr));
    if (!reply) return {};
    const auto* first = xcb_get_keyboard_mapping_keysyms(reply.get());
    return {first, first + xcb_get_keyboard_mapping_keysyms_length(reply.get())};
}

bool X11KeyRemap::isInForce(const Remap& remap) const {
    const auto keysyms = keysymsOf(remap.keycode);
    return !keysyms.empty() && keysyms.front() == remap.applied;
}

bool X11KeyRemap::isOwnerAlive(std::string_view owner) const {
    if (owner == owner_) return true;
    if (!isOwnerToken(owner)) return false;
    const auto atom = adoptReply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 1, static_cast<std::uint16_t>(owner.size()), owner.data()), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    const auto selection =
        adoptReply(xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, atom->atom), nullptr));
    return selection && selection->owner != XCB_WINDOW_NONE;
}

void X11KeyRemap::claimOwnerSelectionLocked() {
    if (ownerWindow_ != XCB_WINDOW_NONE) return;
    ownerWindow_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, 0, ownerWindow_, root_, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(connection_, ownerWindow_, internAtom(connection_, owner_), XCB_CURRENT_TIME);
}

std::vector<xcb_keysym_t> X11KeyRemap::keymapOwnSymbols(xcb_keycode_t keycode, xcb_keysym_t remapSymbol) const {
    auto current = keysymsOf(keycode);
    if (current.empty() || current.front() != remapSymbol) return current;
    // The key holds a remap's symbol (one left by a program that died, perhaps without a record):
    // what it was is what its layout gives it.
    return layoutSymbols(connection_, root_, keycode, current.size());
}

X11KeyRemap::Remap X11KeyRemap::repaired(Remap remap) const {
    const auto own = keymapOwnSymbols(remap.keycode, remap.applied);
    if (!own.empty() && (remap.original.empty() || remap.original.front() != own.front())) remap.original = own;
    if (!remap.original.empty() && remap.original.front() == remap.applied) remap.original.clear();
    // The row the record names only where the keymap's rules would bind that symbol there too.
    const int usual = remap.original.empty() ? -1 : usualModifierRow(remap.original.front());
    if (remap.modifier != usual) remap.modifier = usual;
    return remap;
}


std::optional<nlohmann::json> X11KeyRemap::copyProperty(std::string_view key) const {
    if (key != userKeyMappingProperty) return std::nullopt;
    std::lock_guard lock(mutex_);
    auto remaps = own_;
    for (auto& remap : readRecordLocked()) {
        if (std::ranges::none_of(remaps, [&](const Remap& known) { return known.keycode == remap.keycode; })) {
            remaps.push_back(std::move(remap));
        }
    }
    if (remaps.empty()) return std::nullopt;
    auto entries = nlohmann::json::array();
    for (const auto& remap : remaps) {
        // A key another client bound anew is no longer remapped.
        if (!isInForce(remap)) continue;
        entries.push_back({{std::string(keyMappingSourceKey), remap.source},
                           {std::string(keyMappingDestinationKey), remap.destination}});
    }
    return entries;
}

void X11KeyRemap::restoreLocked(const Remap& remap) {
    if (!isInForce(remap)) return;
    // The modifier first: the server derives the key's action from its symbol and the modifier the
    // key is bound to when the symbol is set.
    const auto row = remap.modifier;
    if (row >= 0 && row < 8) {
        auto map = readModifierMap(connection_);
        if (map.perModifier > 0 && modifierRowOf(map, remap.keycode) < 0) {
            const auto begin = map.keycodes.begin() + row * map.perModifier;
            auto slot = std::find(begin, begin + map.perModifier, xcb_keycode_t{0});
            if (slot == begin + map.perModifier) {
                // The row is full: every row grows by one.
                ModifierMap wider{static_cast<std::uint8_t>(map.perModifier + 1), {}};
                for (int modifier = 0; modifier < 8; ++modifier) {
                    const auto from = map.keycodes.begin() + modifier * map.perModifier;
                    wider.keycodes.insert(wider.keycodes.end(), from, from + map.perModifier);
                    wider.keycodes.push_back(modifier == row ? remap.keycode : 0);
                }
                map = std::move(wider);
            } else {
                *slot = remap.keycode;
            }
            writeModifierMap(connection_, map);
        }
    }
    if (!remap.original.empty()) {
        xcb_change_keyboard_mapping(connection_, 1, remap.keycode, static_cast<std::uint8_t>(remap.original.size()),
                                    remap.original.data());
    }
}

std::optional<X11KeyRemap::Remap> X11KeyRemap::applyLocked(HIDUsage source, HIDUsage destination) {
    const auto sourceKey = keyCodeOfUsage(source);
    const auto destinationKey = keyCodeOfUsage(destination);
    if (!sourceKey || !destinationKey) return std::nullopt;
    const auto keycode = X11KeyTable::positionalKeycode(*sourceKey);
    if (!keycode) return std::nullopt;
    std::optional<xcb_keysym_t> keysym = X11KeyTable::functionKeysym(*destinationKey);
    if (!keysym) {
        const auto destinationKeycode = X11KeyTable::positionalKeycode(*destinationKey);
        if (!destinationKeycode) return std::nullopt;
        const auto keysyms = keysymsOf(*destinationKeycode);
        if (keysyms.empty()) return std::nullopt;
        keysym = keysyms.front();
    }
    const auto current = keysymsOf(*keycode);
    const auto original = keymapOwnSymbols(*keycode, *keysym);
    if (current.empty() || original.empty() || original.front() == *keysym) return std::nullopt;
    auto map = readModifierMap(connection_);
    int row = modifierRowOf(map, *keycode);
    if (row >= 0) {
        *std::ranges::find(map.keycodes, *keycode) = 0;
        writeModifierMap(connection_, map);
    } else if (current.front() == *keysym) {
        // Left remapped by a program that died: its row is the one its layout's symbol has.
        row = usualModifierRow(original.front());
    }
    std::vector<xcb_keysym_t> applied(current.size(), 0);
    applied.front() = *keysym;
    xcb_change_keyboard_mapping(connection_, 1, *keycode, static_cast<std::uint8_t>(applied.size()), applied.data());
    claimOwnerSelectionLocked();
    return Remap{*keycode, original, *keysym, row, source, destination, owner_};
}

bool X11KeyRemap::setProperty(std::string_view key, const nlohmann::json& value) {
    if (key != userKeyMappingProperty || !value.is_array()) return false;
    std::vector<std::pair<HIDUsage, HIDUsage>> wanted;
    for (const auto& entry : value) {
        const auto source = keyMappingUsage(entry, keyMappingSourceKey);
        const auto destination = keyMappingUsage(entry, keyMappingDestinationKey);
        if (source && destination) wanted.emplace_back(*source, *destination);
    }
    const auto take = [&](const Remap& remap) {
        const auto found = std::ranges::find(wanted, std::pair{remap.source, remap.destination});
        if (found == wanted.end()) return false;
        wanted.erase(found);
        return true;
    };
    std::unique_lock lock(mutex_);
    std::vector<Remap> own;
    for (auto& remap : std::exchange(own_, {})) {
        if (take(remap)) {
            own.push_back(std::move(remap));
        } else {
            restoreLocked(remap);
        }
    }
    std::vector<Remap> foreign;
    for (auto& remap : readRecordLocked()) {
        if (remap.owner == owner_) continue;  // ours, known better above
        if (std::ranges::any_of(own, [&](const Remap& known) { return known.keycode == remap.keycode; })) continue;
        if (isOwnerAlive(remap.owner)) {
            // Another program's that still runs: never undone here, and wanted already.
            static_cast<void>(take(remap));
            foreign.push_back(std::move(remap));
            continue;
        }
        if (!isInForce(remap)) continue;
        auto trusted = repaired(std::move(remap));
        if (take(trusted)) {
            // Left by a program that died, and wanted: it is ours now.
            trusted.owner = owner_;
            claimOwnerSelectionLocked();
            own.push_back(std::move(trusted));
        } else {
            restoreLocked(trusted);
        }
    }
    bool applied = true;
    for (const auto& [source, destination] : wanted) {
        auto remap = applyLocked(source, destination);
        applied = remap.has_value() && applied;
        if (remap) own.push_back(std::move(*remap));
    }
    own_ = std::move(own);
    writeRecordLocked(foreign);
    // Every request is carried out before the answer: a round trip.
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    const auto remapInForce = own_.empty() ? std::function<void()>{} : remapInForce_;
    lock.unlock();
    if (remapInForce) remapInForce();
    return applied;
}

bool X11KeyRemap::keymapChanged() {
    std::lock_guard lock(mutex_);
    bool reapplied = false;
    bool changed = false;
    std::vector<Remap> own;
    for (auto& remap : std::exchange(own_, {})) {
        if (isInForce(remap)) {
            own.push_back(std::move(remap));
            continue;
        }
        changed = true;
        // Back to the symbol its layout gives it (a layout was loaded): remapped again over the new
        // layout. Bound to anything else by another client: that binding stays.
        const auto current = keysymsOf(remap.keycode);
        const auto layout = layoutSymbols(connection_, root_, remap.keycode, current.size());
        if (current.empty() || layout.empty() || current.front() != layout.front()) continue;
        if (auto again = applyLocked(remap.source, remap.destination)) {
            own.push_back(std::move(*again));
            reapplied = true;
        }
    }
    own_ = std::move(own);
    if (changed) {
        std::vector<Remap> foreign;
        for (auto& remap : readRecordLocked()) {
            if (remap.owner != owner_ && isOwnerAlive(remap.owner)) foreign.push_back(std::move(remap));
        }
        writeRecordLocked(foreign);
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    return reapplied;
}

bool X11KeyRemap::restoreRemapsOfEndedPrograms(std::string_view endedOwner, std::chrono::milliseconds heldKeysBound) {
    // The server lets the ended program's selection go once it has seen its connection end,
    // which may come a moment after the program's end reached this process.
    if (isOwnerToken(endedOwner)) {
        for (int attempt = 0; attempt < 100 && isOwnerAlive(endedOwner); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // A remapped key the user still holds (Caps Lock held as the Hyper key when the program died)
    // is put back once let go: Caps Lock's symbol set under a held key locks Caps Lock, and the
    // server refuses a modifier map that binds a key held down. Held past the bound, the keymap
    // is put back all the same.
    if (heldKeysBound.count() > 0) {
        const auto keycodes = keycodesLeftByEndedPrograms();
        constexpr auto look = std::chrono::milliseconds(20);
        for (auto waited = std::chrono::milliseconds(0); waited < heldKeysBound && isAnyKeyDown(keycodes); waited += look) {
            std::this_thread::sleep_for(look);
        }
    }
    return setProperty(userKeyMappingProperty, nlohmann::json::array());
}

std::vector<xcb_keycode_t> X11KeyRemap::keycodesLeftByEndedPrograms() const {
    std::lock_guard lock(mutex_);
    std::vector<xcb_keycode_t> keycodes;
    for (const auto& remap : readRecordLocked()) {
        if (remap.owner != owner_ && !isOwnerAlive(remap.owner) && isInForce(remap)) keycodes.push_back(remap.keycode);
    }
    return keycodes;
}

bool X11KeyRemap::isAnyKeyDown(std::span<const xcb_keycode_t> keycodes) const {
    if (keycodes.empty()) return false;
    const auto keymap = adoptReply(xcb_query_keymap_reply(connection_, xcb_query_keymap(connection_), nullptr));
    return keymap && std::ranges::any_of(keycodes, [&](xcb_keycode_t key) { return (keymap->keys[key / 8] & (1 << (key % 8))) != 0; });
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
