/*
 * Translates between the program's virtual key codes and the X server's key codes, key symbols and
 * modifier bits. Static lookups work from fixed tables by key position, while the instance adds
 * the server's current mapping on top of them. `refresh` asks the server for its symbols and
 * modifier map and hands them to `assign`, which stores them and runs `derive` to rebuild the
 * masks and per-key arrays that key events read. Until a mapping is assigned, a table answers by
 * position alone and knows no Alt or Super modifier.
 */
#include "OS/X11/X11KeyTable.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "OS/X11/X11Connection.hpp"

namespace torvane::os {

namespace {

// Virtual key code to X key code (the kernel's key number plus 8).
constexpr std::pair<KeyCode, xcb_keycode_t> positions[] = {
    {vk::a, 38},           {vk::s, 39},           {vk::d, 40},          {vk::f, 41},           {vk::h, 43},
    {vk::g, 42},           {vk::z, 52},           {vk::x, 53},          {vk::c, 54},           {vk::v, 55},
    {vk::b, 56},           {vk::q, 24},           {vk::w, 25},          {vk::e, 26},           {vk::r, 27},
    {vk::y, 29},           {vk::t, 28},           {vk::one, 10},        {vk::two, 11},         {vk::three, 12},
    {vk::four, 13},        {vk::six, 15},         {vk::five, 14},       {vk::equal, 21},       {vk::nine, 18},
    {vk::seven, 16},       {vk::minus, 20},       {vk::eight, 17},      {vk::zero, 19},        {vk::rightBracket, 35},
    {vk::o, 32},           {vk::u, 30},           {vk::leftBracket, 34}, {vk::i, 31},          {vk::p, 33},
    {vk::returnKey, 36},   {vk::l, 46},           {vk::j, 44},          {vk::quote, 48},       {vk::k, 45},
    {vk::semicolon, 47},   {vk::backslash, 51},   {vk::comma, 59},      {vk::slash, 61},       {vk::n, 57},
    {vk::m, 58},           {vk::period, 60},      {vk::tab, 23},        {vk::space, 65},       {vk::grave, 49},
    {vk::deleteKey, 22},   {vk::escape, 9},       {vk::rightCommand, 134}, {vk::command, 133}, {vk::shift, 50},
    {vk::capsLock, 66},    {vk::option, 64},      {vk::control, 37},    {vk::rightShift, 62},  {vk::rightOption, 108},
    {vk::rightControl, 105}, {vk::f17, 195},      {vk::keypadEnter, 104}, {vk::f18, 196},      {vk::f19, 197},
    {vk::f20, 198},        {vk::f5, 71},          {vk::f6, 72},         {vk::f7, 73},          {vk::f3, 69},
    {vk::f8, 74},          {vk::f9, 75},          {vk::f11, 95},        {vk::f13, 191},        {vk::f16, 194},
    {vk::f14, 192},        {vk::f10, 76},         {vk::f12, 96},        {vk::f15, 193},        {vk::home, 110},
    {vk::pageUp, 112},     {vk::forwardDelete, 119}, {vk::f4, 70},      {vk::end, 115},        {vk::f2, 68},
    {vk::pageDown, 117},   {vk::f1, 67},          {vk::leftArrow, 113}, {vk::rightArrow, 114}, {vk::downArrow, 116},
    {vk::upArrow, 111},
};

// F13 to F20 are recognised by symbol as well as by position, because a remap can put one of these
// symbols on a key anywhere on the keyboard.
constexpr std::pair<KeyCode, xcb_keysym_t> functionKeysyms[] = {
    {vk::f13, 0xffca}, {vk::f14, 0xffcb}, {vk::f15, 0xffcc}, {vk::f16, 0xffcd},
    {vk::f17, 0xffce}, {vk::f18, 0xffcf}, {vk::f19, 0xffd0}, {vk::f20, 0xffd1},
};

// Caps Lock has no entry, so `modifierFlags` gives 0 for it and `isModifierKey` has to test for it
// by name.
constexpr std::pair<KeyCode, EventFlags> modifierKeyFlags[] = {
    {vk::command, EventFlag::command | EventFlag::leftCommand},
    {vk::rightCommand, EventFlag::command | EventFlag::rightCommand},
    {vk::option, EventFlag::option | EventFlag::leftOption},
    {vk::rightOption, EventFlag::option | EventFlag::rightOption},
    {vk::control, EventFlag::control | EventFlag::leftControl},
    {vk::rightControl, EventFlag::control | EventFlag::rightControl},
    {vk::shift, EventFlag::shift | EventFlag::leftShift},
    {vk::rightShift, EventFlag::shift | EventFlag::rightShift},
};

// The value paired with a key in one of the tables above, and the key paired with a value.
template <typename Key, typename Value, std::size_t count>
std::optional<Value> valueFor(const std::pair<Key, Value> (&table)[count], Key key) {
    for (const auto& [entry, value] : table) {
        if (entry == key) return value;
    }
    return std::nullopt;
}

// Searches by value, so the first pair wins if a value occurs twice.
template <typename Key, typename Value, std::size_t count>
std::optional<Key> keyFor(const std::pair<Key, Value> (&table)[count], Value value) {
    for (const auto& [key, entry] : table) {
        if (entry == value) return key;
    }
    return std::nullopt;
}

// `positions` the other way round, by X key code (the first pair of each): every key event looks
// its key up, so once instead of a search of the table.
constexpr int noKeyCode = -1;
// Filled from the last pair to the first, so that where an X key code occurs twice the earlier
// pair is written last and stays. Entries are int rather than KeyCode to leave room for
// `noKeyCode`, which keeps 0 usable as a key code.
constexpr auto keyCodesByKeycode = [] {
    std::array<int, 256> byKeycode{};
    byKeycode.fill(noKeyCode);
    for (auto it = std::rbegin(positions); it != std::rend(positions); ++it) byKeycode[it->second] = it->first;
    return byKeycode;
}();

// X fixes the meaning of Shift, Lock and Control only. Which of Mod1 to Mod5 stands for Alt, Super
// or Num Lock depends on the keys bound to it, so `derive` finds them by these symbols.
constexpr xcb_keysym_t superLeft = 0xffeb, superRight = 0xffec, altLeft = 0xffe9, altRight = 0xffea;
constexpr xcb_keysym_t metaLeft = 0xffe7, numLock = 0xff7f, scrollLock = 0xff14;

}  // namespace

std::optional<xcb_keycode_t> X11KeyTable::positionalKeycode(KeyCode keyCode) { return valueFor(positions, keyCode); }

std::optional<KeyCode> X11KeyTable::positionalKeyCode(xcb_keycode_t keycode) {
    // The array has 256 entries, one for each value an X key code can take, so the index needs no
    // bounds check.
    const int keyCode = keyCodesByKeycode[keycode];
    if (keyCode == noKeyCode) return std::nullopt;
    return static_cast<KeyCode>(keyCode);
}

std::optional<xcb_keysym_t> X11KeyTable::functionKeysym(KeyCode keyCode) { return valueFor(functionKeysyms, keyCode); }

std::optional<KeyCode> X11KeyTable::functionKeyCode(xcb_keysym_t keysym) { return keyFor(functionKeysyms, keysym); }

EventFlags X11KeyTable::modifierFlags(KeyCode keyCode) { return valueFor(modifierKeyFlags, keyCode).value_or(0); }

void X11KeyTable::refresh(xcb_connection_t* connection) {
    const auto* setup = xcb_get_setup(connection);
    const auto minKeycode = setup->min_keycode;
    // Both ends of the range count, hence the 1: key codes 8 to 255 make 248, which still fits in
    // eight bits.
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    const auto mapping = adoptReply(
        xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, minKeycode, count), nullptr));
    // Without an answer the key symbols stay as they were.
    auto keysymsPerKeycode = keysymsPerKeycode_;
    auto keysyms = keysyms_;
    if (mapping) {
        keysymsPerKeycode = mapping->keysyms_per_keycode;
        const auto* first = xcb_get_keyboard_mapping_keysyms(mapping.get());
        keysyms.assign(first, first + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
    }
    const auto modifiers =
        adoptReply(xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    // Unlike the symbols, these lists start empty each time: without an answer no key counts as a
    // modifier, and chords with Option or Command get no mask.
    std::array<std::vector<xcb_keycode_t>, 8> modifierKeys{};
    if (modifiers) {
        const auto* keycodes = xcb_get_modifier_mapping_keycodes(modifiers.get());
        const int perModifier = modifiers->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int index = 0; index < perModifier; ++index) {
                // The reply is one flat array with the same number of slots for each modifier.
                // With 4 slots each, modifier 6 (Mod4) starts at entry 24. Unused slots hold 0,
                // which is no key, and are skipped.
                if (const auto keycode = keycodes[modifier * perModifier + index]) modifierKeys[modifier].push_back(keycode);
            }
        }
    }
    assign(minKeycode, keysymsPerKeycode, std::move(keysyms), std::move(modifierKeys));
}

void X11KeyTable::assign(xcb_keycode_t minKeycode, std::uint8_t keysymsPerKeycode, std::vector<xcb_keysym_t> keysyms,
                         std::array<std::vector<xcb_keycode_t>, 8> modifierKeys) {
    minKeycode_ = minKeycode;
    keysymsPerKeycode_ = keysymsPerKeycode;
    keysyms_ = std::move(keysyms);
    modifierKeys_ = std::move(modifierKeys);
    // The masks and arrays are only as current as the last `derive`, so it has to follow every
    // change to the four fields above.
    derive();
}

void X11KeyTable::derive() {
    altMask_ = static_cast<std::uint16_t>(maskOfKeysym(altLeft) | maskOfKeysym(altRight) | maskOfKeysym(metaLeft));
    superMask_ = static_cast<std::uint16_t>(maskOfKeysym(superLeft) | maskOfKeysym(superRight));
    const auto numLockMask = maskOfKeysym(numLock);
    const auto scrollLockMask = maskOfKeysym(scrollLock);
    lockMask_ = static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLockMask | scrollLockMask);
    std::vector<std::uint16_t> locks{XCB_MOD_MASK_LOCK};
    for (const auto mask : {numLockMask, scrollLockMask}) {
        // A lock that no modifier carries has mask 0, and two locks may share one modifier. Either
        // would make the loop below list the same combination twice.
        if (mask && std::ranges::find(locks, mask) == locks.end()) locks.push_back(mask);
    }
    lockCombinations_.clear();
    // Each bit of `subset` switches one lock on, so subset 0 puts the empty mask first. With Caps
    // Lock (0x02) and Num Lock on Mod2 (0x10) the list is 0x00, 0x02, 0x10, 0x12.
    for (unsigned subset = 0; subset < (1u << locks.size()); ++subset) {
        std::uint16_t mask = 0;
        for (std::size_t bit = 0; bit < locks.size(); ++bit) {
            if (subset & (1u << bit)) mask |= locks[bit];
        }
        lockCombinations_.push_back(mask);
    }
    // A refreshed table starts as a copy of the old one, and the loop below only adds bits, so
    // bits of the former mapping would remain without this.
    modifiers_.fill(0);
    for (int modifier = 0; modifier < 8; ++modifier) {
        // Caps Lock latches: its modifier follows the lock, not the key.
        if (modifier == 1) continue;
        for (const auto keycode : modifierKeys_[modifier]) modifiers_[keycode] |= static_cast<std::uint16_t>(1u << modifier);
    }
    for (int keycode = 0; keycode < 256; ++keycode) {
        const auto code = static_cast<xcb_keycode_t>(keycode);
        keyCodes_[code] = readKeyCode(code);
        // Flags follow the key code just read, not the position: a Command key bound to F18 reads
        // as F18 and sets no flag.
        flags_[code] = keyCodes_[code] ? modifierFlags(*keyCodes_[code]) : 0;
    }
}

std::optional<KeyCode> X11KeyTable::readKeyCode(xcb_keycode_t keycode) const {
    if (keysymsPerKeycode_ > 0 && keycode >= minKeycode_) {
        // Symbols lie in rows, one row per key code. With 7 per key and a minimum of 8, key code
        // 66 starts at 58 * 7 = 406. Only that first symbol decides; if it is F18's, the key reads
        // as F18 and not as Caps Lock.
        const auto index = static_cast<std::size_t>(keycode - minKeycode_) * keysymsPerKeycode_;
        if (index < keysyms_.size()) {
            if (const auto function = functionKeyCode(keysyms_[index])) return function;
        }
    }
    return positionalKeyCode(keycode);
}

std::optional<xcb_keycode_t> X11KeyTable::keycode(KeyCode keyCode) const {
    // The inverse of `readKeyCode`: a key now holding the function symbol goes before the key's
    // usual position, and the lowest such key code wins. Index 406 with 7 symbols per key gives 8
    // + 58 = 66. A row width of 0 must be kept out, as the loop would never advance.
    if (const auto keysym = functionKeysym(keyCode); keysym && keysymsPerKeycode_ > 0) {
        for (std::size_t index = 0; index < keysyms_.size(); index += keysymsPerKeycode_) {
            if (keysyms_[index] == *keysym) return static_cast<xcb_keycode_t>(minKeycode_ + index / keysymsPerKeycode_);
        }
    }
    return positionalKeycode(keyCode);
}

// Gives the bit of the first modifier that has a key with this symbol, or 0. All levels of a key
// are searched, since a symbol such as Meta may sit only on a shifted level.
std::uint16_t X11KeyTable::maskOfKeysym(xcb_keysym_t keysym) const {
    if (keysymsPerKeycode_ == 0) return 0;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (const auto keycode : modifierKeys_[modifier]) {
            const auto index = static_cast<std::size_t>(keycode - minKeycode_) * keysymsPerKeycode_;
            for (std::size_t level = 0; level < keysymsPerKeycode_ && index + level < keysyms_.size(); ++level) {
                if (keysyms_[index + level] == keysym) return static_cast<std::uint16_t>(1u << modifier);
            }
        }
    }
    return 0;
}

std::optional<std::uint16_t> X11KeyTable::modifierMask(CarbonModifiers modifiers) const {
    std::uint16_t mask = 0;
    if (modifiers & CarbonModifier::shiftKey) mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & CarbonModifier::controlKey) mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & CarbonModifier::optionKey) {
        // Refusing is deliberate: leaving the modifier out would yield the mask of a different,
        // shorter chord. With Super on Mod4, Shift and Command give 0x01 | 0x40 = 0x41.
        if (!altMask_) return std::nullopt;
        mask |= altMask_;
    }
    if (modifiers & CarbonModifier::cmdKey) {
        if (!superMask_) return std::nullopt;
        mask |= superMask_;
    }
    return mask;
}

// Only the keys held are visited: few at a time, where the keys that set a flag or modifier are
// a dozen or more.
std::uint16_t X11KeyTable::modifierStateOfHeldKeys(const X11HeldKeys& held) const {
    std::uint16_t state = 0;
    // `_Find_first` and `_Find_next` are libstdc++ extensions that return the bitset's size when
    // no further bit is set, which ends the loop.
    for (auto keycode = held._Find_first(); keycode < held.size(); keycode = held._Find_next(keycode)) {
        state |= modifiers_[keycode];
    }
    return state;
}

// May differ from `modifierStateOfHeldKeys` for the same keys: flags come from what each key reads
// as, the state from the server's modifier map.
EventFlags X11KeyTable::flagsOfHeldKeys(const X11HeldKeys& held) const {
    EventFlags flags = 0;
    for (auto keycode = held._Find_first(); keycode < held.size(); keycode = held._Find_next(keycode)) {
        flags |= flags_[keycode];
    }
    return flags;
}

}  // namespace torvane::os
