/*
 * Keeps a list of HID services, a property map and a Caps Lock flag in memory, all guarded by one
 * mutex that each public instance method takes for itself. The mutex is not recursive, so none of
 * these methods may call another while holding it. Reads hand out copies, which stay as they were
 * when the state changes later. A key mapping written as a property takes effect at the next
 * remappedKeyCode call, which reads the map afresh each time.
 */
#include "OS/Simulated/SimulatedKeyboardHIDSystem.hpp"

namespace torvane::os {

SimulatedKeyboardHIDSystem::SimulatedKeyboardHIDSystem()
    : services_{keyboardService(0x1000, "Simulated Keyboard"),
                pointingService(0x1001, "Simulated Trackpad")} {}

// Static and free of the lock, so the constructor can call it while services_ is still being
// built.
HIDService SimulatedKeyboardHIDSystem::keyboardService(std::uint64_t registryID,
                                                       std::string product) {
    return HIDService{registryID,
                      std::move(product),
                      {{genericDesktopUsagePage, keyboardUsage}, {genericDesktopUsagePage, 7}}};
}

HIDService SimulatedKeyboardHIDSystem::pointingService(std::uint64_t registryID,
                                                       std::string product) {
    return HIDService{registryID,
                      std::move(product),
                      {{genericDesktopUsagePage, 2}, {genericDesktopUsagePage, 1}}};
}

std::vector<HIDService> SimulatedKeyboardHIDSystem::copyServices() const {
    std::lock_guard lock(mutex_);
    return services_;
}

std::optional<nlohmann::json> SimulatedKeyboardHIDSystem::copyProperty(std::string_view key) const {
    std::lock_guard lock(mutex_);
    // The map's std::less<> comparator lets a string_view be looked up without building a string
    // first.
    const auto found = properties_.find(key);
    if (found == properties_.end()) return std::nullopt;
    return found->second;
}

bool SimulatedKeyboardHIDSystem::setProperty(std::string_view key, const nlohmann::json& value) {
    std::lock_guard lock(mutex_);
    // The refusal is tested before the store and the count, so the count covers just the writes
    // that took effect. Writing an equal value again still counts.
    if (refusesPropertyWrites_) return false;
    properties_.insert_or_assign(std::string(key), value);
    ++acceptedPropertyWriteCount_;
    return true;
}

bool SimulatedKeyboardHIDSystem::capsLockState() const {
    std::lock_guard lock(mutex_);
    return isCapsLockOn_;
}

bool SimulatedKeyboardHIDSystem::setCapsLockState(bool isOn) {
    std::lock_guard lock(mutex_);
    // The refusal flag concerns properties only, so this succeeds even while property writes are
    // refused.
    isCapsLockOn_ = isOn;
    return true;
}

void SimulatedKeyboardHIDSystem::toggleCapsLockState() {
    std::lock_guard lock(mutex_);
    isCapsLockOn_ = !isCapsLockOn_;
}

std::optional<KeyCode> SimulatedKeyboardHIDSystem::remappedKeyCode(KeyCode physicalKey) const {
    const auto usageID = keyboardUsageID(physicalKey);
    // A mapping names keys by HID usage, so a key without one cannot be remapped and passes
    // through.
    if (!usageID) return physicalKey;
    const auto physicalUsage = hidUsage(keyboardUsagePage, *usageID);

    std::lock_guard lock(mutex_);
    const auto mapping = properties_.find(userKeyMappingProperty);
    if (mapping == properties_.end() || !mapping->second.is_array()) return physicalKey;
    for (const auto& entry : mapping->second) {
        const auto source = keyMappingUsage(entry, keyMappingSourceKey);
        const auto destination = keyMappingUsage(entry, keyMappingDestinationKey);
        // An entry without a readable source or destination is skipped, so a later entry for the
        // same key can still decide.
        if (!source || !destination || *source != physicalUsage) continue;
        // The upper 32 bits hold the usage page and the lower 32 the usage ID: 0x700000029 splits
        // into page 7 and ID 0x29.
        if ((*destination >> 32) != keyboardUsagePage) return std::nullopt;
        return keyCodeForKeyboardUsageID(static_cast<std::uint32_t>(*destination & 0xFFFFFFFF));
    }
    return physicalKey;
}

void SimulatedKeyboardHIDSystem::setServices(std::vector<HIDService> services) {
    std::lock_guard lock(mutex_);
    services_ = std::move(services);
}

void SimulatedKeyboardHIDSystem::setRefusesPropertyWrites(bool refuses) {
    std::lock_guard lock(mutex_);
    refusesPropertyWrites_ = refuses;
}

void SimulatedKeyboardHIDSystem::storeProperty(std::string_view key, nlohmann::json value) {
    std::lock_guard lock(mutex_);
    properties_.insert_or_assign(std::string(key), std::move(value));
}

void SimulatedKeyboardHIDSystem::removeProperty(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (const auto found = properties_.find(key); found != properties_.end()) {
        properties_.erase(found);
    }
}

std::size_t SimulatedKeyboardHIDSystem::acceptedPropertyWriteCount() const {
    std::lock_guard lock(mutex_);
    return acceptedPropertyWriteCount_;
}

}  // namespace torvane::os
