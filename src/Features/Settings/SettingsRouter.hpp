#pragma once

#include <optional>

#include "Features/AppShortcuts/Bindings/AppShortcutsRoute.hpp"
#include "Features/Settings/SettingsSection.hpp"
#include "Foundation/Observable.hpp"

namespace torvane {

// The one object through which the program drives the settings window: which page it shows,
// which screen the Apps page opens next, and whether the profile management sheet is up. Built
// once by the composition root; nothing resets it, so the last page survives closing the window.
// An equal value written to any property notifies nobody. Main thread.
class SettingsRouter {
public:
    Observable<SettingsSection>& selection() { return selection_; }
    const Observable<SettingsSection>& selection() const { return selection_; }
    // Taken (and cleared) by the Apps page when it is shown, or at once while it is.
    Observable<std::optional<AppShortcutsRoute>>& pendingAppShortcutsRoute() { return pendingAppShortcutsRoute_; }
    const Observable<std::optional<AppShortcutsRoute>>& pendingAppShortcutsRoute() const {
        return pendingAppShortcutsRoute_;
    }
    Observable<bool>& isManagingProfiles() { return isManagingProfiles_; }
    const Observable<bool>& isManagingProfiles() const { return isManagingProfiles_; }

private:
    Observable<SettingsSection> selection_{SettingsSection::welcome};
    Observable<std::optional<AppShortcutsRoute>> pendingAppShortcutsRoute_;
    Observable<bool> isManagingProfiles_{false};
};

}  // namespace torvane
