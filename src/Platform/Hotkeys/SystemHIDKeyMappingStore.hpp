#pragma once

#include <string>
#include <string_view>

#include "OS/HIDKeyMapping.hpp"
#include "Platform/Hotkeys/HIDKeyMappingStoring.hpp"

namespace torvane {

// The user key-mapping list as a property of the HID event system ("UserKeyMapping").
class SystemHIDKeyMappingStore final : public HIDKeyMappingStoring {
public:
    // `eventSystem` must outlive the store.
    explicit SystemHIDKeyMappingStore(os::HIDEventSystem& eventSystem,
                                      std::string propertyKey = std::string(os::userKeyMappingProperty));

    const std::string& propertyKey() const { return propertyKey_; }

    HIDKeyMappingList readMappings() override;
    bool writeMappings(const HIDKeyMappingList& mappings) override;

private:
    os::HIDEventSystem& eventSystem_;
    std::string propertyKey_;
};

// How many of the event system's services are keyboards (Generic Desktop page 1, usage 6).
int countKeyboardServices(const os::HIDEventSystem& eventSystem);

}  // namespace torvane
