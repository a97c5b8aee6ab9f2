/*
 * Translates between the raw JSON entries of the key-mapping list and typed source and destination
 * pairs. The list stores the raw entries and decodes them afresh for each question, so an entry
 * that cannot be decoded is passed over by the searches yet still comes out of encoded unchanged.
 */
#include "Platform/Hotkeys/HIDKeyMapping.hpp"

#include <algorithm>

namespace torvane {

nlohmann::json HIDKeyMapping::encoded() const {
    // Two pairs that each begin with a string make the JSON library build an object here, not an
    // array of arrays.
    return {{os::keyMappingSourceKey, source}, {os::keyMappingDestinationKey, destination}};
}

std::optional<HIDKeyMapping> HIDKeyMapping::decode(const nlohmann::json& entry) {
    const auto source = os::keyMappingUsage(entry, os::keyMappingSourceKey);
    const auto destination = os::keyMappingUsage(entry, os::keyMappingDestinationKey);
    if (!source || !destination) return std::nullopt;
    return HIDKeyMapping{*source, *destination};
}

HIDKeyMapping hyperKeyMapping(BuiltInHyperKeySource source) {
    return HIDKeyMapping{source == BuiltInHyperKeySource::rightCommand ? os::HIDKeyboardUsage::rightCommand
                                                                       : os::HIDKeyboardUsage::capsLock,
                         os::HIDKeyboardUsage::f18};
}

HIDKeyMappingList HIDKeyMappingList::fromProperty(const std::optional<nlohmann::json>& value) {
    if (!value || !value->is_array()) return {};
    return HIDKeyMappingList(value->get<std::vector<nlohmann::json>>());
}

std::vector<HIDKeyMapping> HIDKeyMappingList::mappings() const {
    std::vector<HIDKeyMapping> result;
    for (const auto& entry : entries_) {
        if (const auto mapping = HIDKeyMapping::decode(entry)) result.push_back(*mapping);
    }
    return result;
}

bool HIDKeyMappingList::contains(const HIDKeyMapping& mapping) const {
    // An unreadable entry decodes to nullopt, which never equals a mapping, so it needs no
    // separate check.
    return std::ranges::any_of(entries_, [&](const nlohmann::json& entry) { return HIDKeyMapping::decode(entry) == mapping; });
}

bool HIDKeyMappingList::remaps(os::HIDUsage source) const {
    return std::ranges::any_of(entries_, [&](const nlohmann::json& entry) {
        const auto mapping = HIDKeyMapping::decode(entry);
        return mapping && mapping->source == source;
    });
}

void HIDKeyMappingList::append(const HIDKeyMapping& mapping) {
    entries_.push_back(mapping.encoded());
}

bool HIDKeyMappingList::removeFirst(const HIDKeyMapping& mapping) {
    const auto found =
        std::ranges::find_if(entries_, [&](const nlohmann::json& entry) { return HIDKeyMapping::decode(entry) == mapping; });
    if (found == entries_.end()) return false;
    // One entry goes per call: of two equal entries the later one stays, and the order of the rest
    // is kept.
    entries_.erase(found);
    return true;
}

nlohmann::json HIDKeyMappingList::encoded() const {
    // An empty list becomes an empty JSON array, not null.
    return nlohmann::json(entries_);
}

}  // namespace torvane
