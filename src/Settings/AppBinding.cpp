/*
 * Converts an app shortcut from and to its settings record. Most keys are required when reading,
 * but the layer has a default and the minimized-window policy accepts whatever it finds. Writing
 * puts out all seven keys, so a record read without the last two gains them when it is next
 * encoded.
 */
#include "Settings/AppBinding.hpp"

#include "Settings/SettingsDecoding.hpp"

namespace torvane {

AppBinding AppBinding::decode(const SettingsValue& value) {
    AppBinding binding;
    binding.id = decodeRequired<Uuid>(value, "id");
    binding.app = decodeRequired<AppIdentity>(value, "app");
    binding.keyBinding = decodeRequired<KeyBinding>(value, "keyBinding");
    binding.shortcutLayer = decodeOr(value, "shortcutLayer", HyperShortcutLayer::base);
    binding.isPinned = decodeRequired<bool>(value, "isPinned");
    binding.displayOrder = decodeRequired<std::int64_t>(value, "displayOrder");
    // Never fails: only the exact text includes minimized windows.
    const auto policy = value.member("minimizedWindowPolicy");
    // A missing member, a value that is not text and an unknown text all end as ignoreWhenCycling,
    // because an empty optional never equals the literal.
    const auto policyText = policy ? policy->textIfPresent() : std::nullopt;
    binding.minimizedWindowPolicy = policyText == "includeWhenCycling" ? MinimizedWindowPolicy::includeWhenCycling
                                                                       : MinimizedWindowPolicy::ignoreWhenCycling;
    return binding;
}

nlohmann::ordered_json AppBinding::encoded() const {
    // The argument equals the number of keys set below, so keep the two in step when adding a
    // field.
    nlohmann::ordered_json object = encodedRecord(7);
    object["id"] = id.text();
    object["app"] = app.encoded();
    object["keyBinding"] = keyBinding.encoded();
    object["shortcutLayer"] = std::string(rawValue(shortcutLayer));
    object["isPinned"] = isPinned;
    object["displayOrder"] = displayOrder;
    object["minimizedWindowPolicy"] = std::string(rawValue(minimizedWindowPolicy));
    return object;
}

}  // namespace torvane
