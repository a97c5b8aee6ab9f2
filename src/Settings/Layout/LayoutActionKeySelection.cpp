/*
 * Stores the Quick Layout action key as a kind and, for a custom key, its binding.
 */
#include "Settings/Layout/LayoutActionKeySelection.hpp"

#include "Settings/SettingsDecoding.hpp"

namespace torvane {

LayoutActionKeySelection LayoutActionKeySelection::decode(const SettingsValue& value) {
    const auto kindValue = value.member("kind");
    const std::string kind = kindValue ? kindValue->text() : "shift";
    if (kind == "shift") return shift();
    if (kind != "custom") {
        // kindValue is present here, since a missing kind has already become "shift".
        kindValue->fail(SettingsDecodingError::Kind::dataCorrupted, "Unknown layout action key kind: " + kind);
    }
    const auto key = decodeOptional<KeyBinding>(value, "keyBinding");
    // Space (49), for example, decodes as a key but is not supported, so it gives Shift.
    if (!key || !KeyBinding::isSupportedKeyCode(key->keyCode)) return shift();
    return custom(*key);
}

nlohmann::ordered_json LayoutActionKeySelection::encoded() const {
    nlohmann::ordered_json object = encodedRecord(2);
    object["kind"] = customKey_ ? "custom" : "shift";
    if (customKey_) object["keyBinding"] = customKey_->encoded();
    return object;
}

}  // namespace torvane
