#pragma once

#include <optional>
#include <string_view>

#include "OS/HIDKeyMapping.hpp"
#include "OS/UserDefaults.hpp"
#include "Platform/Hotkeys/HIDKeyMappingStoring.hpp"
#include "Platform/Hotkeys/HIDKeyRemapping.hpp"

namespace torvane {

// Adds the Hyper entry to the user key-mapping list and takes exactly that entry away again.
//
// The list outlives the process: an entry left behind by a run that ended abnormally keeps the key
// sending F18. So the entry this program owns is recorded in the user defaults before it is
// written, and the record is read back at creation: a later run then knows the entry is its own,
// removes it when the Hyper key is turned off or the program stops, and never mistakes it for
// another tool's.
//
// Once Caps Lock sends F18 nothing can turn its latch off, so a latch left on while the key was
// plain Caps Lock (the remap was away) is let go whenever the Caps Lock entry is found in force.
class HIDKeyRemappingClient final : public HIDKeyRemapping {
public:
    // The user-defaults key of the record: the entry's "source" and "destination" usages.
    static constexpr std::string_view installedMappingDefaultsKey = "builtInHyperKeyInstalledMapping";

    // All three must outlive the client.
    HIDKeyRemappingClient(HIDKeyMappingStoring& store, os::HIDEventSystem& eventSystem, os::UserDefaults& userDefaults);

    HIDKeyRemapInstallResult install(BuiltInHyperKeySource source) override;
    bool remove() override;

    // The entry this program wrote and has not yet removed, also by an earlier run.
    const std::optional<HIDKeyMapping>& installedMapping() const { return installedMapping_; }

private:
    void record(const std::optional<HIDKeyMapping>& mapping);
    void releaseCapsLockLatch(BuiltInHyperKeySource source);

    HIDKeyMappingStoring& store_;
    os::HIDEventSystem& eventSystem_;
    os::UserDefaults& userDefaults_;
    std::optional<HIDKeyMapping> installedMapping_;
};

}  // namespace torvane
