/*
 * Converts a shortcut to and from a record of key, chord and layer, handing each part to its own
 * type.
 */
#include "Settings/GlobalShortcutBinding.hpp"

#include "Settings/SettingsDecoding.hpp"

namespace torvane {

GlobalShortcutBinding GlobalShortcutBinding::decode(const SettingsValue& value) {
    return GlobalShortcutBinding{
        .keyBinding = decodeRequired<KeyBinding>(value, "keyBinding"),
        .modifiers = decodeRequired<ShortcutModifierSet>(value, "modifiers"),
        .layer = decodeOr<HyperShortcutLayer>(value, "layer", HyperShortcutLayer::base),
    };
}

nlohmann::ordered_json GlobalShortcutBinding::encoded() const {
    nlohmann::ordered_json object = encodedRecord(3);
    object["keyBinding"] = keyBinding.encoded();
    object["modifiers"] = modifiers.encoded();
    // Written for the base layer too, although decode also accepts a record without it.
    object["layer"] = std::string(rawValue(layer));
    return object;
}

}  // namespace torvane
