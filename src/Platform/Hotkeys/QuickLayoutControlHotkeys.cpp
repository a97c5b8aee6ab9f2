/*
 * Builds the Quick Layout key table as a pure function of the Hyper modifiers, the action key, the
 * Vim setting and the transient keys. Each key gets a plain row, and many get a second row with
 * Shift when Shift serves as the action key. The key-code test at the end derives its set from the
 * same table, so a fixed key added there is recognised by both.
 */
#include "Platform/Hotkeys/QuickLayoutControlHotkeys.hpp"

#include "Platform/Hotkeys/HotkeyModifierMasks.hpp"

namespace torvane {
namespace {

namespace vk = os::vk;

struct QuickLayoutControlKey {
    os::KeyCode keyCode;
    QuickLayoutControl control;
};

}  // namespace

std::vector<QuickLayoutControlHotkey> quickLayoutControlHotkeys(const ShortcutModifierSet& modifiers,
                                                                const LayoutPlacementActionKey& actionKey,
                                                                bool usesVimNavigationKeys,
                                                                const std::vector<KeyBinding>& transientShortcutKeys) {
    using Control = QuickLayoutControl;
    const os::CarbonModifiers plain = carbonModifierMask(modifiers);
    // With Hyper as Command, Control and Option, `plain` holds those three and `withAction` adds
    // Shift. A custom action key leaves the two masks equal, which turns the Shift rows off below.
    const os::CarbonModifiers withAction = actionKey.customKey ? plain : plain | os::CarbonModifier::shiftKey;
    // Hyper that already holds Shift leaves no room for Shift as the action key.
    const bool hasActionRows = withAction != plain;
    const auto actionRequirement =
        actionKey.requiresRightShift ? PhysicalShiftRequirement::rightOnly : PhysicalShiftRequirement::any;

    std::vector<QuickLayoutControlHotkey> rows;
    // Room for the largest fixed table, 31 rows with Shift as the action key: 16 for eight
    // direction keys, 5 for size and centring, 10 for the other five keys.
    rows.reserve(32 + transientShortcutKeys.size());
    const auto add = [&](std::uint32_t keyCode, const Control& control) {
        rows.push_back({keyCode, plain, control, PhysicalShiftRequirement::any});
    };
    const auto addAction = [&](std::uint32_t keyCode, const Control& control) {
        if (hasActionRows) rows.push_back({keyCode, withAction, control, actionRequirement});
    };
    const auto addDirection = [&](const DirectionKey& key) {
        add(key.keyCode, Control::move(key.direction, LayoutPlacementMoveMode::moving));
        addAction(key.keyCode, Control::move(key.direction, LayoutPlacementMoveMode::combining));
    };

    for (const auto& key : arrowKeyPairs) addDirection(key);
    if (usesVimNavigationKeys) {
        for (const auto& key : vimNavigationKeyPairs) {
            // With H as the custom action key, H loses its "left" row; otherwise the same chord
            // would stand for both a move and the action key.
            if (actionKey.customKey && actionKey.customKey->keyCode == key.keyCode) continue;
            addDirection(key);
        }
    }
    add(vk::minus, Control::adjustSize(QuickLayoutSizeAdjustment::smaller));
    add(vk::equal, Control::adjustSize(QuickLayoutSizeAdjustment::larger));
    add(vk::zero, Control::centerWindow());
    addAction(vk::equal, Control::adjustSize(QuickLayoutSizeAdjustment::larger));
    addAction(vk::zero, Control::centerWindow());
    const QuickLayoutControlKey otherKeys[] = {
        {vk::tab, Control::advanceScreen()}, {vk::keypadEnter, Control::tidyUp()}, {vk::deleteKey, Control::cancel()},
        {vk::forwardDelete, Control::cancel()}, {vk::escape, Control::cancel()},
    };
    for (const auto& key : otherKeys) {
        add(key.keyCode, key.control);
        addAction(key.keyCode, key.control);
    }
    for (const auto& key : transientShortcutKeys) add(key.keyCode, Control::assignTemporaryShortcut(key));
    // The row stands for the press only; the table has no row for the release.
    if (actionKey.customKey) add(actionKey.customKey->keyCode, Control::actionModifierChanged(true));
    return rows;
}

bool isQuickLayoutControlKeyCode(os::KeyCode keyCode) {
    static const std::set<os::KeyCode> keyCodes = [] {
        std::set<os::KeyCode> codes{vk::space, vk::returnKey};
        // Only key codes are kept, so the modifiers chosen here do not affect the result, and the
        // set drops the repeats from the Shift rows. The static is built once, on the first call.
        const ShortcutModifierSet hyper{.command = true, .control = true, .option = true, .shift = false};
        for (const auto& row : quickLayoutControlHotkeys(hyper, {}, false, {})) {
            codes.insert(static_cast<os::KeyCode>(row.keyCode));
        }
        return codes;
    }();
    return keyCodes.contains(keyCode);
}

std::set<os::KeyCode> vimNavigationKeyCodes(bool isEnabled) {
    if (!isEnabled) return {};
    std::set<os::KeyCode> codes;
    // Reads the same pairs as the table, but still includes a key whose direction rows gave way to
    // a custom action key.
    for (const auto& key : vimNavigationKeyPairs) codes.insert(key.keyCode);
    return codes;
}

}  // namespace torvane
