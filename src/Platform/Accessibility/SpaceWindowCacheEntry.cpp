/*
 * Converts cache entries to JSON and back, and hashes them. Writing takes an entry as it stands,
 * while reading checks the presence, type and range of the values and throws at the first fault,
 * so a caller never gets a half-filled entry.
 */
#include "Platform/Accessibility/SpaceWindowCacheEntry.hpp"

#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "Foundation/HashCombine.hpp"
#include "Foundation/InternetDateTime.hpp"

namespace torvane {

namespace {

// Being marked as never returning lets integer end in a call to it without a return value.
[[noreturn]] void fail(const std::string& detail) {
    throw std::runtime_error(fmt::format("A window entry is not valid: {}.", detail));
}

// The reference points into the given object and is valid only while that object lives unchanged.
const nlohmann::json& required(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) fail(fmt::format("the key \"{}\" is missing", key));
    return *found;
}

template <typename Integer>
Integer integer(const nlohmann::json& value, const char* key) {
    // The JSON library also counts unsigned values as integers, so this test must come first: a
    // number above the signed 64-bit maximum would be misread by the signed branch. Numbers with a
    // fraction part match neither branch and are refused.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<Integer>::max())) return static_cast<Integer>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        // For an unsigned Integer the minimum is 0, which already turns negatives away. For a
        // signed one, "number < 0" must skip the upper test, because -1 cast to unsigned becomes
        // 18446744073709551615 and would look too large.
        if (number >= static_cast<std::int64_t>(std::numeric_limits<Integer>::min()) &&
            (number < 0 || static_cast<std::uint64_t>(number) <= static_cast<std::uint64_t>(std::numeric_limits<Integer>::max()))) {
            return static_cast<Integer>(number);
        }
    }
    fail(fmt::format("\"{}\" is not a whole number in range", key));
}

}  // namespace

nlohmann::json toJson(const SpaceWindowCacheEntry& entry) {
    nlohmann::json object = {
        {"processIdentifier", entry.processIdentifier},
        {"cgWindowID", entry.cgWindowID},
        {"remoteAXElementID", entry.remoteAXElementID},
        {"spaceIDs", entry.spaceIDs},
        {"lastSeenAt", internetDateTimeText(entry.lastSeenAt)},
    };
    if (entry.bundleIdentifier) object["bundleIdentifier"] = *entry.bundleIdentifier;
    return object;
}

SpaceWindowCacheEntry spaceWindowCacheEntryFromJson(const nlohmann::json& object) {
    if (!object.is_object()) fail("it is not an object");
    SpaceWindowCacheEntry entry;
    if (const auto found = object.find("bundleIdentifier"); found != object.end() && !found->is_null()) {
        if (!found->is_string()) fail("\"bundleIdentifier\" is not text");
        entry.bundleIdentifier = found->get<std::string>();
    }
    entry.processIdentifier = integer<os::ProcessID>(required(object, "processIdentifier"), "processIdentifier");
    entry.cgWindowID = integer<os::WindowID>(required(object, "cgWindowID"), "cgWindowID");
    entry.remoteAXElementID = integer<std::uint64_t>(required(object, "remoteAXElementID"), "remoteAXElementID");
    const auto& spaces = required(object, "spaceIDs");
    if (!spaces.is_array()) fail("\"spaceIDs\" is not a list");
    // Order and repeats are kept as read, and an empty list is accepted. The order matters later,
    // when the store compares Space lists element by element.
    for (const auto& space : spaces) entry.spaceIDs.push_back(integer<os::SpaceID>(space, "spaceIDs"));
    const auto& lastSeenAt = required(object, "lastSeenAt");
    const auto date = lastSeenAt.is_string() ? parseInternetDateTime(lastSeenAt.get<std::string>()) : std::nullopt;
    if (!date) fail("\"lastSeenAt\" is not an internet date and time");
    entry.lastSeenAt = *date;
    return entry;
}

}  // namespace torvane

// Covers the same fields as the defaulted equality, so equal entries hash alike. Mixing in
// anything that equality ignores would break lookups in hashed containers.
std::size_t std::hash<torvane::SpaceWindowCacheEntry>::operator()(const torvane::SpaceWindowCacheEntry& entry) const noexcept {
    using torvane::hashCombine;
    std::size_t seed = 0;
    hashCombine(seed, entry.bundleIdentifier);
    hashCombine(seed, entry.processIdentifier);
    hashCombine(seed, entry.cgWindowID);
    hashCombine(seed, entry.remoteAXElementID);
    hashCombine(seed, entry.spaceIDs);
    hashCombine(seed, entry.lastSeenAt.time_since_epoch().count());
    return seed;
}
