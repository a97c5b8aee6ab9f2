#pragma once

#include "Platform/Hotkeys/HIDKeyMapping.hpp"

namespace torvane {

// Where the user key-mapping list is read and written. Main thread.
class HIDKeyMappingStoring {
public:
    virtual ~HIDKeyMappingStoring() = default;

    virtual HIDKeyMappingList readMappings() = 0;
    // Replaces the whole list; false when the system refuses it.
    virtual bool writeMappings(const HIDKeyMappingList& mappings) = 0;
};

}  // namespace torvane
