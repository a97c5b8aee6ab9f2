#pragma once

#include <string>
#include <vector>

#include "Settings/AppSettings.hpp"
#include "Settings/DestinationBinding.hpp"
#include "Settings/SettingsProfile.hpp"
#include "Settings/ShortcutModifierSet.hpp"

namespace torvane {

// What the command router reads of the settings. It writes nothing through it: switching the
// profile goes through the profile switcher it is given. Main thread.
class CommandRoutingSettingsProviding {
public:
    virtual ~CommandRoutingSettingsProviding() = default;

    // The effective settings of the active profile (its app bindings, for selectors and lists).
    virtual const AppSettings& settings() const = 0;
    // The Finder destinations of the effective settings, in stored order.
    virtual const std::vector<DestinationBinding>& destinationBindings() const = 0;
    // The modifiers shown in front of every app shortcut's key.
    virtual ShortcutModifierSet appShortcutModifiers() const = 0;
    // The name of the active profile, or of the first profile when no profile has the active id.
    virtual std::string activeProfileName() const = 0;
    // One summary per profile, in the document's order.
    virtual std::vector<SettingsProfileSummary> profileSummaries() const = 0;
};

}  // namespace torvane
