/*
 * Parses the bytes of a key remap record and rebuilds it from the entries that pass a
 * field-by-field check, so a malformed entry costs only itself. The size is tested before parsing,
 * the shape after it, and each entry before it is copied. An entry that passes is copied whole,
 * with whatever further fields it carries.
 */
#include "OS/X11/Decoding/X11KeyRemapRecord.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace torvane::os {

bool isWellFormedKeyRemapEntry(const nlohmann::json& entry) {
    if (!entry.is_object()) return false;
    // The parser stores non-negative whole numbers as unsigned, so a negative number, a fraction
    // or a text fails the type test before its value is read.
    const auto unsignedField = [&](const char* key, std::uint64_t maximum) {
        const auto found = entry.find(key);
        return found != entry.end() && found->is_number_unsigned() && found->get<std::uint64_t>() <= maximum;
    };
    // The bracket lookup on a const object needs the key to exist, which the first test has
    // established. Key codes 7 and 256 both fail.
    if (!unsignedField("keycode", 255) || entry["keycode"].get<std::uint64_t>() < 8) return false;
    if (!unsignedField("applied", 0xffffffff) || !unsignedField("source", std::numeric_limits<std::uint64_t>::max()) ||
        !unsignedField("destination", std::numeric_limits<std::uint64_t>::max())) {
        return false;
    }
    if (const auto row = entry.find("modifier"); row != entry.end()) {
        if (!row->is_number_integer() || row->get<std::int64_t>() < -1 || row->get<std::int64_t>() > 7) return false;
    }
    if (const auto owner = entry.find("owner"); owner != entry.end()) {
        if (!owner->is_string()) return false;
        const auto& name = owner->get_ref<const std::string&>();
        if (name.size() > x11MaximumKeyRemapOwnerBytes || !std::ranges::all_of(name, [](char c) {
                return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
            })) {
            return false;
        }
    }
    const auto original = entry.find("original");
    // Emptiness needs its own test, because all_of below is true for an empty array.
    if (original == entry.end() || !original->is_array() || original->empty() || original->size() > 255) return false;
    return std::ranges::all_of(*original, [](const nlohmann::json& keysym) {
        return keysym.is_number_unsigned() && keysym.get<std::uint64_t>() <= 0xffffffff;
    });
}

std::optional<nlohmann::json> decodeKeyRemapRecord(std::string_view text) {
    if (text.empty() || text.size() > x11MaximumKeyRemapRecordBytes) return std::nullopt;
    // With exceptions switched off, malformed text comes back as a discarded value.
    const auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    const auto found = parsed.find("keys");
    if (found == parsed.end() || !found->is_array()) return std::nullopt;
    // Entries that are not ours as we write them are left out.
    auto keys = nlohmann::json::array();
    for (const auto& entry : *found) {
        // Counts kept entries, so malformed ones use up none of the limit.
        if (keys.size() == x11MaximumKeyRemapEntries) break;
        if (isWellFormedKeyRemapEntry(entry)) keys.push_back(entry);
    }
    return nlohmann::json{{"keys", std::move(keys)}};
}

}  // namespace torvane::os
