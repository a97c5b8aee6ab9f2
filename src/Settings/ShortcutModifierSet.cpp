/*
 * Writes a modifier chord as symbols and converts it to and from its stored object. Decoding and
 * encoding share the same key names, so a renamed key has to change in both.
 */
#include "Settings/ShortcutModifierSet.hpp"

#include "Settings/SettingsDecoding.hpp"

namespace torvane {

std::string ShortcutModifierSet::symbols() const {
    std::string text;
    if (command) text += "\u2318";
    if (control) text += "\u2303";
    if (option) text += "\u2325";
    if (shift) text += "\u21E7";
    return text;
}

ShortcutModifierSet ShortcutModifierSet::decode(const SettingsValue& value) {
    return ShortcutModifierSet{
        .command = decodeRequired<bool>(value, "command"),
        .control = decodeRequired<bool>(value, "control"),
        .option = decodeRequired<bool>(value, "option"),
        .shift = decodeRequired<bool>(value, "shift"),
    };
}

nlohmann::ordered_json ShortcutModifierSet::encoded() const {
    // A list made up of pairs that start with a string becomes a JSON object, and the ordered type
    // keeps this key order.
    return nlohmann::ordered_json{{"command", command}, {"control", control}, {"option", option}, {"shift", shift}};
}

}  // namespace torvane
