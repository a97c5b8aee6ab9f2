/*
 * Turns a set of modifiers into the flags and key events that hold them down and let them go
 * again. One table fixes the order, enabledSyntheticModifiers filters it, and the flags and both
 * sequences are built from the filtered list, so a press and a release of the same set match key
 * for key. An empty set gives no flags and no events.
 */
#include "Platform/Hotkeys/HyperKeySyntheticModifiers.hpp"

namespace torvane {

const std::array<SyntheticModifier, 4>& syntheticModifiers() {
    // The lambdas capture nothing, so they convert to plain function pointers and the table can be
    // constexpr.
    static constexpr std::array<SyntheticModifier, 4> table{{
        {os::vk::command, os::EventFlag::command, [](const ShortcutModifierSet& set) { return set.command; }},
        {os::vk::option, os::EventFlag::option, [](const ShortcutModifierSet& set) { return set.option; }},
        {os::vk::shift, os::EventFlag::shift, [](const ShortcutModifierSet& set) { return set.shift; }},
        {os::vk::control, os::EventFlag::control, [](const ShortcutModifierSet& set) { return set.control; }},
    }};
    return table;
}

std::vector<SyntheticModifier> enabledSyntheticModifiers(const ShortcutModifierSet& modifiers) {
    std::vector<SyntheticModifier> enabled;
    for (const auto& modifier : syntheticModifiers()) {
        if (modifier.isEnabled(modifiers)) enabled.push_back(modifier);
    }
    return enabled;
}

os::EventFlags hyperFlags(const ShortcutModifierSet& modifiers) {
    os::EventFlags flags = 0;
    for (const auto& modifier : enabledSyntheticModifiers(modifiers)) flags |= modifier.flag;
    return flags;
}

ShortcutModifierSet effectiveHyperModifierSet(const ShortcutModifierSet& modifiers) {
    // Shift alone does not count: a set of only Shift is replaced and loses its Shift, while
    // Command with Shift is kept as it is.
    if (modifiers.command || modifiers.control || modifiers.option) return modifiers;
    return ShortcutModifierSet{.command = true, .control = true, .option = true, .shift = false};
}

std::vector<HyperKeySyntheticModifierEvent> hyperPressSequence(const ShortcutModifierSet& modifiers) {
    std::vector<HyperKeySyntheticModifierEvent> events;
    os::EventFlags flags = 0;
    for (const auto& modifier : enabledSyntheticModifiers(modifiers)) {
        // Added before the event is stored, so each key down carries its own flag: for Command and
        // Shift, first Command, then Command|Shift.
        flags |= modifier.flag;
        events.push_back({modifier.keyCode, true, flags});
    }
    return events;
}

std::vector<HyperKeySyntheticModifierEvent> hyperReleaseSequence(const ShortcutModifierSet& modifiers) {
    std::vector<HyperKeySyntheticModifierEvent> events;
    os::EventFlags flags = hyperFlags(modifiers);
    // Reverse iterators, not a view: clang 14 cannot compile libstdc++ 12's range adaptors.
    const auto enabled = enabledSyntheticModifiers(modifiers);
    for (auto modifier = enabled.rbegin(); modifier != enabled.rend(); ++modifier) {
        // Cleared before the event is stored: for Command and Shift, Shift up still carries
        // Command, and Command up carries 0.
        flags &= ~modifier->flag;
        events.push_back({modifier->keyCode, false, flags});
    }
    return events;
}

}  // namespace torvane
