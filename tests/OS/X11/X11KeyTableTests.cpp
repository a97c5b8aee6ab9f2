#include "OS/X11/X11KeyTable.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace torvane::os::x11_key_table_tests {
namespace {

// Key events look their key up by X key code, settings by virtual key code: both ways agree on
// every key that has a place on the keyboard, and no other X key code names one.
TEST(X11KeyTableTest, EveryKeyWithAPlaceReadsTheSameBothWays) {
    int placed = 0;
    for (int keyCode = 0; keyCode <= 0xFFFF; ++keyCode) {
        const auto keycode = X11KeyTable::positionalKeycode(static_cast<KeyCode>(keyCode));
        if (!keycode) continue;
        ++placed;
        EXPECT_EQ(X11KeyTable::positionalKeyCode(*keycode), static_cast<KeyCode>(keyCode)) << keyCode;
    }
    int named = 0;
    for (int keycode = 0; keycode <= 0xFF; ++keycode) {
        const auto keyCode = X11KeyTable::positionalKeyCode(static_cast<xcb_keycode_t>(keycode));
        if (!keyCode) continue;
        ++named;
        EXPECT_EQ(X11KeyTable::positionalKeycode(*keyCode), static_cast<xcb_keycode_t>(keycode)) << keycode;
    }
    EXPECT_EQ(named, placed);
    EXPECT_EQ(X11KeyTable::positionalKeyCode(38), vk::a);
    EXPECT_EQ(X11KeyTable::positionalKeyCode(196), vk::f18);
    EXPECT_FALSE(X11KeyTable::positionalKeyCode(0));
    EXPECT_FALSE(X11KeyTable::positionalKeyCode(255));
}

constexpr xcb_keycode_t minKeycode = 8;
constexpr std::uint8_t keysymsPerKeycode = 2;
constexpr xcb_keycode_t controlKey = 37, shiftKey = 50, altKey = 64, capsLockKey = 66, numLockKey = 77,
                        scrollLockKey = 78, superKey = 133, metaKey = 205;
constexpr std::uint16_t mod1 = XCB_MOD_MASK_1, mod2 = XCB_MOD_MASK_2, mod3 = XCB_MOD_MASK_3, mod4 = XCB_MOD_MASK_4,
                        mod5 = XCB_MOD_MASK_5, lock = XCB_MOD_MASK_LOCK;

// A server's mapping: which real modifier (0 to 7) each modifier key is bound to, if any.
struct ModifierBinding {
    xcb_keycode_t keycode = 0;
    xcb_keysym_t keysym = 0;
    int modifier = -1;
};

struct MappingCase {
    std::string name;
    std::vector<ModifierBinding> bindings;
    std::uint16_t lockMask = 0;
    std::vector<std::uint16_t> lockCombinations;
    std::optional<std::uint16_t> optionMask;
    std::optional<std::uint16_t> commandMask;
};

void assignMapping(X11KeyTable& table, const std::vector<ModifierBinding>& bindings) {
    std::vector<xcb_keysym_t> keysyms(static_cast<std::size_t>(256 - minKeycode) * keysymsPerKeycode, 0);
    std::array<std::vector<xcb_keycode_t>, 8> modifierKeys{};
    for (const auto& binding : bindings) {
        keysyms[static_cast<std::size_t>(binding.keycode - minKeycode) * keysymsPerKeycode] = binding.keysym;
        if (binding.modifier >= 0) modifierKeys[static_cast<std::size_t>(binding.modifier)].push_back(binding.keycode);
    }
    table.assign(minKeycode, keysymsPerKeycode, std::move(keysyms), std::move(modifierKeys));
}

// Every case, then every case again in the opposite order: each mapping follows every other.
template <typename Case>
std::vector<const Case*> forwardThenBack(const std::vector<Case>& cases) {
    std::vector<const Case*> order;
    for (const auto& mapping : cases) order.push_back(&mapping);
    for (auto it = cases.rbegin(); it != cases.rend(); ++it) order.push_back(&*it);
    return order;
}

std::vector<std::uint16_t> sorted(std::vector<std::uint16_t> masks) {
    std::ranges::sort(masks);
    return masks;
}

// The masks hot keys are grabbed and matched with follow the mapping the table was last given:
// each case in turn on one table, then back again, as the server's mapping changes under a
// running program (Num Lock moved to another modifier, Alt bound with Super, Super unbound).
TEST(X11KeyTableTest, TheLockAndModifierMasksFollowEveryMappingTheTableIsGiven) {
    const std::vector<ModifierBinding> shared{{controlKey, 0xffe3, 2}, {shiftKey, 0xffe1, 0}, {capsLockKey, 0xffe5, 1}};
    const auto with = [&](std::vector<ModifierBinding> bindings) {
        bindings.insert(bindings.begin(), shared.begin(), shared.end());
        return bindings;
    };
    const std::vector<MappingCase> cases{
        {"NumLockOnMod2",
         with({{altKey, 0xffe9, 3}, {numLockKey, 0xff7f, 4}, {superKey, 0xffeb, 6}}),
         lock | mod2,
         {0, lock, mod2, lock | mod2},
         mod1,
         mod4},
        {"NumLockOnMod3ScrollLockOnMod5AltWithSuper",
         with({{altKey, 0xffe9, 6}, {numLockKey, 0xff7f, 5}, {scrollLockKey, 0xff14, 7}, {superKey, 0xffeb, 6}}),
         lock | mod3 | mod5,
         {0, lock, mod3, mod5, lock | mod3, lock | mod5, mod3 | mod5, lock | mod3 | mod5},
         mod4,
         mod4},
        {"NoSuperMetaOnMod1",
         with({{metaKey, 0xffe7, 3}, {numLockKey, 0xff7f, 4}, {superKey, 0xffeb, -1}}),
         lock | mod2,
         {0, lock, mod2, lock | mod2},
         mod1,
         std::nullopt},
        {"NoModifierMap", {}, lock, {0, lock}, std::nullopt, std::nullopt},
    };
    X11KeyTable table;
    for (const auto* mapping : forwardThenBack(cases)) {
        SCOPED_TRACE(mapping->name);
        assignMapping(table, mapping->bindings);
        EXPECT_EQ(table.lockMask(), mapping->lockMask);
        EXPECT_EQ(sorted(table.lockCombinations()), sorted(mapping->lockCombinations));
        EXPECT_EQ(table.lockCombinations().front(), 0) << "no lock comes first";
        EXPECT_EQ(table.modifierMask(CarbonModifier::optionKey), mapping->optionMask);
        EXPECT_EQ(table.modifierMask(CarbonModifier::cmdKey), mapping->commandMask);
        const auto hyper = table.modifierMask(CarbonModifier::controlKey | CarbonModifier::shiftKey |
                                              CarbonModifier::optionKey | CarbonModifier::cmdKey);
        if (mapping->optionMask && mapping->commandMask) {
            EXPECT_EQ(hyper, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | *mapping->optionMask | *mapping->commandMask);
        } else {
            EXPECT_EQ(hyper, std::nullopt);
        }
    }
}

X11HeldKeys held(std::initializer_list<xcb_keycode_t> keycodes) {
    X11HeldKeys keys;
    for (const auto keycode : keycodes) keys.set(keycode);
    return keys;
}

// What a key event reads of the keys held (its key, the event flags and the real modifiers the
// held keys amount to) follows the mapping the table was last given, both ways: Caps Lock bound
// to F18 reads as F18 and back, the Alt key's modifier moves with the modifier map, and Caps
// Lock's latching modifier never counts as held.
TEST(X11KeyTableTest, TheKeysHeldReadAsTheMappingTheTableWasLastGivenBindsThem) {
    constexpr xcb_keysym_t altLeft = 0xffe9, capsLock = 0xffe5, f18 = 0xffcf;
    const auto optionFlags = EventFlag::option | EventFlag::leftOption;
    const auto controlFlags = EventFlag::control | EventFlag::leftControl;
    struct HeldCase {
        std::string name;
        std::vector<ModifierBinding> bindings;
        std::optional<KeyCode> capsLockKey;
        std::uint16_t altControlCapsState = 0;
        EventFlags altControlCapsFlags = 0;
    };
    const std::vector<HeldCase> cases{
        {"AltOnMod1", {{altKey, altLeft, 3}, {controlKey, 0xffe3, 2}, {capsLockKey, capsLock, 1}}, vk::capsLock,
         mod1 | XCB_MOD_MASK_CONTROL, optionFlags | controlFlags},
        {"AltOnMod3CapsLockSendsF18", {{altKey, altLeft, 5}, {controlKey, 0xffe3, 2}, {capsLockKey, f18, -1}}, vk::f18,
         mod3 | XCB_MOD_MASK_CONTROL, optionFlags | controlFlags},
        {"AltUnboundControlOnMod4", {{altKey, altLeft, -1}, {controlKey, 0xffe3, 6}, {capsLockKey, capsLock, 1}},
         vk::capsLock, mod4, optionFlags | controlFlags},
    };
    X11KeyTable table;
    for (const auto* mapping : forwardThenBack(cases)) {
        SCOPED_TRACE(mapping->name);
        assignMapping(table, mapping->bindings);
        EXPECT_EQ(table.keyCode(capsLockKey), mapping->capsLockKey);
        EXPECT_EQ(table.keyCode(altKey), vk::option);
        EXPECT_EQ(table.keyCode(255), std::nullopt);
        const auto keys = held({altKey, controlKey, capsLockKey});
        EXPECT_EQ(table.modifierStateOfHeldKeys(keys), mapping->altControlCapsState);
        EXPECT_EQ(table.flagsOfHeldKeys(keys), mapping->altControlCapsFlags);
        EXPECT_EQ(table.flagsOfHeldKeys(held({capsLockKey, 38})), 0u) << "Caps Lock and A set no flag";
        EXPECT_EQ(table.modifierStateOfHeldKeys(held({})), 0);
    }
}

}  // namespace
}  // namespace torvane::os::x11_key_table_tests
