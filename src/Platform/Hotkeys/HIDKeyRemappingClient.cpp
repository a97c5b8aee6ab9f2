/*
 * Installs and removes the Hyper entry by reading the whole mapping list, changing it and writing
 * it back. The entry's ownership is held twice, in installedMapping_ and in the user defaults, and
 * the two are brought back into agreement on each way out of install and remove.
 */
#include "Platform/Hotkeys/HIDKeyRemappingClient.hpp"

#include "Platform/Hotkeys/SystemHIDKeyMappingStore.hpp"

namespace torvane {

namespace {

constexpr std::string_view sourceKey = "source";
constexpr std::string_view destinationKey = "destination";

// A record lacking either usage counts as no record, so nothing in the list is then claimed as
// this program's.
std::optional<HIDKeyMapping> recordedMapping(const os::UserDefaults& userDefaults) {
    const auto stored = userDefaults.value(HIDKeyRemappingClient::installedMappingDefaultsKey);
    if (!stored) return std::nullopt;
    const auto source = os::keyMappingUsage(*stored, sourceKey);
    const auto destination = os::keyMappingUsage(*stored, destinationKey);
    if (!source || !destination) return std::nullopt;
    return HIDKeyMapping{*source, *destination};
}

}  // namespace

HIDKeyRemappingClient::HIDKeyRemappingClient(HIDKeyMappingStoring& store, os::HIDEventSystem& eventSystem,
                                             os::UserDefaults& userDefaults)
    : store_(store), eventSystem_(eventSystem), userDefaults_(userDefaults), installedMapping_(recordedMapping(userDefaults)) {}

// With two keyboard services, a fresh write returns {2, 2, 0, 0}, an entry already present {2, 0,
// 2, 0}, another remap of the key {2, 0, 0, 2} and a refused write {2, 0, 0, 0}.
HIDKeyRemapInstallResult HIDKeyRemappingClient::install(BuiltInHyperKeySource source) {
    const HIDKeyMapping mapping = hyperKeyMapping(source);
    const int count = countKeyboardServices(eventSystem_);
    auto current = store_.readMappings();

    if (count < 1) return {count, 0, 0, 0};
    // An identical entry counts as ours only when the record says so.
    if (current.contains(mapping)) {
        releaseCapsLockLatch(source);
        return {count, 0, count, 0};
    }
    if (current.remaps(mapping.source)) return {count, 0, 0, count};

    // Our entry for the other key, left behind when a run ended without removing it.
    if (installedMapping_) current.removeFirst(*installedMapping_);
    current.append(mapping);
    const auto previous = installedMapping_;
    // Recorded ahead of the write, so a run that ends between the two steps cannot leave an entry
    // nobody claims.
    record(mapping);
    if (!store_.writeMappings(current)) {
        // The list was not replaced, so the record returns to the earlier entry, which
        // installedMapping_ still holds.
        record(previous);
        return {count, 0, 0, 0};
    }
    installedMapping_ = mapping;
    releaseCapsLockLatch(source);
    return {count, count, 0, 0};
}

bool HIDKeyRemappingClient::remove() {
    if (!installedMapping_) return true;
    auto current = store_.readMappings();
    // An entry already missing from the list needs no write and counts as removed. A refused write
    // keeps the ownership, so remove can be tried again.
    if (current.removeFirst(*installedMapping_) && !store_.writeMappings(current)) return false;
    installedMapping_.reset();
    record(std::nullopt);
    return true;
}

void HIDKeyRemappingClient::releaseCapsLockLatch(BuiltInHyperKeySource source) {
    if (source == BuiltInHyperKeySource::capsLock && eventSystem_.capsLockState()) (void)eventSystem_.setCapsLockState(false);
}

void HIDKeyRemappingClient::record(const std::optional<HIDKeyMapping>& mapping) {
    if (mapping) {
        userDefaults_.setValue(installedMappingDefaultsKey,
                               nlohmann::json{{sourceKey, mapping->source}, {destinationKey, mapping->destination}});
    } else {
        userDefaults_.removeValue(installedMappingDefaultsKey);
    }
}

}  // namespace torvane
