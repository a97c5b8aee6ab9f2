#pragma once

#include "Platform/Hotkeys/HIDKeyMapping.hpp"
#include "Settings/SettingsEnumerations.hpp"

namespace torvane {

// The lower layer of the built-in Hyper key as its controller holds it. Main thread.
class HIDKeyRemapping {
public:
    virtual ~HIDKeyRemapping() = default;

    // Makes the key produce F18 for the whole system, unless the list says otherwise.
    virtual HIDKeyRemapInstallResult install(BuiltInHyperKeySource source) = 0;
    // Takes this program's entry away; true when nothing of it remains in the list.
    virtual bool remove() = 0;
};

}  // namespace torvane
