/*
 * Reads and writes the key-mapping list as one property of the HID event system, and counts the
 * keyboards among its services. The store caches nothing, and a write passes the whole list, so
 * changing one mapping means reading, editing and writing back.
 */
#include "Platform/Hotkeys/SystemHIDKeyMappingStore.hpp"

#include <algorithm>

namespace torvane {

SystemHIDKeyMappingStore::SystemHIDKeyMappingStore(os::HIDEventSystem& eventSystem, std::string propertyKey)
    : eventSystem_(eventSystem), propertyKey_(std::move(propertyKey)) {}

HIDKeyMappingList SystemHIDKeyMappingStore::readMappings() {
    return HIDKeyMappingList::fromProperty(eventSystem_.copyProperty(propertyKey_));
}

bool SystemHIDKeyMappingStore::writeMappings(const HIDKeyMappingList& mappings) {
    return eventSystem_.setProperty(propertyKey_, mappings.encoded());
}

// Counts services, so a device that offers two keyboard services counts twice.
int countKeyboardServices(const os::HIDEventSystem& eventSystem) {
    const auto services = eventSystem.copyServices();
    return static_cast<int>(std::ranges::count_if(services, [](const os::HIDService& service) {
        return os::conformsTo(service, os::genericDesktopUsagePage, os::keyboardUsage);
    }));
}

}  // namespace torvane
