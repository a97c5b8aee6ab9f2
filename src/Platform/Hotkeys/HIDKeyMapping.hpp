#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "OS/HIDKeyMapping.hpp"
#include "Settings/SettingsEnumerations.hpp"

namespace torvane {

// One entry of the system's user key-mapping list: the key `source` produces `destination`.
struct HIDKeyMapping {
    os::HIDUsage source = 0;
    os::HIDUsage destination = 0;

    // The entry as the list stores it.
    nlohmann::json encoded() const;
    // Nothing when the entry is not an object with both usages as numbers.
    static std::optional<HIDKeyMapping> decode(const nlohmann::json& entry);

    bool operator==(const HIDKeyMapping&) const = default;
};

// The built-in Hyper key's entry: the chosen key (Caps Lock 0x700000039 or Right Command
// 0x7000000E7) produces F18 (0x70000006D).
HIDKeyMapping hyperKeyMapping(BuiltInHyperKeySource source);

// The user key-mapping list as the system holds it, every entry kept as found: the list belongs to
// the user and to other keyboard tools too, so entries this program does not understand are
// written back untouched, and only its own entry is ever added or removed.
class HIDKeyMappingList {
public:
    HIDKeyMappingList() = default;
    explicit HIDKeyMappingList(std::vector<nlohmann::json> entries) : entries_(std::move(entries)) {}
    // The list of a property value; no value, or a value that is not a list, gives an empty list.
    static HIDKeyMappingList fromProperty(const std::optional<nlohmann::json>& value);

    const std::vector<nlohmann::json>& entries() const { return entries_; }
    // The readable entries, in list order.
    std::vector<HIDKeyMapping> mappings() const;
    bool contains(const HIDKeyMapping& mapping) const;
    // Whether a readable entry remaps `source`, whatever to.
    bool remaps(os::HIDUsage source) const;

    void append(const HIDKeyMapping& mapping);
    // Removes the first readable entry equal to `mapping`; false when there is none.
    bool removeFirst(const HIDKeyMapping& mapping);

    // The property value: a list of the entries in order.
    nlohmann::json encoded() const;

    bool operator==(const HIDKeyMappingList&) const = default;

private:
    std::vector<nlohmann::json> entries_;
};

// What an install of the Hyper entry found. The list is one property for the whole system, so
// each non-zero count equals `keyboardServiceCount`, and at most one of the last three is non-zero.
struct HIDKeyRemapInstallResult {
    int keyboardServiceCount = 0;
    // The Hyper entry was written.
    int installedCount = 0;
    // The exact Hyper entry was already in the list.
    int alreadyMappedCount = 0;
    // The key was already remapped to something else.
    int conflictingCount = 0;

    bool operator==(const HIDKeyRemapInstallResult&) const = default;
};

}  // namespace torvane
