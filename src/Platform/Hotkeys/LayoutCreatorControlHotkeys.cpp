/*
 * Builds the rows of control keys for the open Layout Creator from the action key and the Vim
 * setting. The arrows come first, then the fixed keys, their Shift variants, the Vim keys if
 * wanted and finally a custom action key. The small lambdas keep the rules in one place: `add`
 * makes rows that accept any physical Shift, `addShift` makes rows only while Shift is the action
 * key, and `addDirection` uses both.
 */
#include "Platform/Hotkeys/LayoutCreatorControlHotkeys.hpp"

#include "Platform/Hotkeys/QuickLayoutControlHotkeys.hpp"

namespace torvane {
namespace {

namespace vk = os::vk;

struct LayoutCreatorControlKey {
    os::KeyCode keyCode;
    os::CarbonModifiers modifiers;
    LayoutCreatorControl control;
};

}  // namespace

std::vector<LayoutCreatorControlHotkey> layoutCreatorControlHotkeys(const LayoutPlacementActionKey& actionKey,
                                                                    bool usesVimNavigationKeys) {
    using Control = LayoutCreatorControl;
    using Action = LayoutCreatorHotkeyAction;
    constexpr os::CarbonModifiers shift = os::CarbonModifier::shiftKey;
    // A custom action key takes over the role of Shift, so every addShift call then adds nothing.
    const bool hasShiftRows = !actionKey.customKey;
    // Applies to the Shift rows alone; rows made by `add` ignore which Shift is down.
    const auto shiftRequirement =
        actionKey.requiresRightShift ? PhysicalShiftRequirement::rightOnly : PhysicalShiftRequirement::any;

    std::vector<LayoutCreatorControlHotkey> rows;
    rows.reserve(40);
    const auto add = [&](std::uint32_t keyCode, os::CarbonModifiers modifiers, const Control& control) {
        rows.push_back({keyCode, modifiers, Action::forControl(control), PhysicalShiftRequirement::any});
    };
    const auto addShift = [&](std::uint32_t keyCode, const Control& control) {
        if (hasShiftRows) rows.push_back({keyCode, shift, Action::forControl(control), shiftRequirement});
    };
    // With plain Shift as the action key, the left arrow gives two rows: bare for move(left) and
    // with Shift for combine(left). With a custom key only the bare row is made.
    const auto addDirection = [&](const DirectionKey& key) {
        add(key.keyCode, 0, Control::move(key.direction));
        // With physical detection the engine itself turns a move into a combine while Shift is down.
        addShift(key.keyCode, actionKey.usesPhysicalShiftDetection ? Control::move(key.direction)
                                                                   : Control::combine(key.direction));
    };

    for (const auto& key : arrowKeyPairs) addDirection(key);
    // Modifiers are matched exactly, so Delete appears twice without a clash: bare it hides the
    // editor, with Command it deletes the workspace.
    const LayoutCreatorControlKey fixedKeys[] = {
        {vk::minus, 0, Control::adjustSize(QuickLayoutSizeAdjustment::smaller)},
        {vk::equal, 0, Control::adjustSize(QuickLayoutSizeAdjustment::larger)},
        {vk::zero, 0, Control::equalize()},
        {vk::space, 0, Control::showWorkspace()},
        {vk::returnKey, 0, Control::placeFocused()},
        {vk::keypadEnter, 0, Control::placeFocused()},
        {vk::tab, 0, Control::advanceScreen()},
        {vk::deleteKey, 0, Control::hideEditor()},
        {vk::forwardDelete, 0, Control::hideEditor()},
        {vk::deleteKey, os::CarbonModifier::cmdKey, Control::deleteWorkspace()},
        {vk::forwardDelete, os::CarbonModifier::cmdKey, Control::deleteWorkspace()},
        {vk::escape, 0, Control::hideEditor()},
    };
    for (const auto& key : fixedKeys) add(key.keyCode, key.modifiers, key.control);
    // These repeat the bare meanings. An exact match on no modifiers would miss the key while
    // Shift is held as the action key.
    addShift(vk::equal, Control::adjustSize(QuickLayoutSizeAdjustment::larger));
    addShift(vk::zero, Control::equalize());
    addShift(vk::deleteKey, Control::hideEditor());
    addShift(vk::forwardDelete, Control::hideEditor());
    addShift(vk::escape, Control::hideEditor());
    if (usesVimNavigationKeys) {
        for (const auto& key : vimNavigationKeyPairs) {
            // A custom action key that is also a Vim key keeps only its action role. Without this
            // skip the same bare key would stand in the list both as a move and as the action key.
            if (actionKey.customKey && actionKey.customKey->keyCode == key.keyCode) continue;
            addDirection(key);
        }
    }
    if (actionKey.customKey) {
        // Only the key code is taken from the custom binding; the row itself is always bare.
        rows.push_back({actionKey.customKey->keyCode, 0, Action::actionKey(), PhysicalShiftRequirement::any});
    }
    return rows;
}

}  // namespace torvane
