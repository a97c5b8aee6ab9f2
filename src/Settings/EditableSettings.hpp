#pragma once

#include <string>
#include <string_view>

#include "Settings/AppSettings.hpp"
#include "Settings/SettingsDocument.hpp"
#include "Settings/Telemetry/TelemetryValue.hpp"

namespace torvane {

// What an editor of one part of the settings (the profiles, the shortcuts) needs of their owner:
// the current values, their observed assignment, the write-back and the "settings.changed" record.
// The settings store is the one owner; an editor's tests stand in for it. Main thread.
class EditableSettings {
public:
    virtual ~EditableSettings() = default;

    // The effective settings of the active profile.
    virtual const AppSettings& settings() const = 0;
    virtual const SettingsDocument& document() const = 0;
    virtual const std::string& activeProfileID() const = 0;
    // Observed assignments; neither saves.
    virtual void setSettings(AppSettings settings) = 0;
    virtual void storeDocument(SettingsDocument document) = 0;
    // Makes the profile with this id (else the first) the active one. Does not save.
    virtual void selectActiveProfile(std::string_view profileID) = 0;
    // Writes everything back; a failure is the owner's to report, never the editor's.
    virtual void save() = 0;
    virtual void recordSettingChange(std::string_view setting, TelemetryValue value) = 0;
};

}  // namespace torvane
