#pragma once

#include "Features/Settings/SettingsSection.hpp"
#include "Foundation/Observable.hpp"

namespace torvane {

// The one object through which the program drives the settings window: which page it shows and
// whether the profile management sheet is up. Built once by the composition root. An equal value
// written to either property notifies nobody. Main thread.
class SettingsRouter {
public:
    Observable<SettingsSection>& selection() { return selection_; }
    const Observable<SettingsSection>& selection() const { return selection_; }
    Observable<bool>& isManagingProfiles() { return isManagingProfiles_; }
    const Observable<bool>& isManagingProfiles() const { return isManagingProfiles_; }

private:
    Observable<SettingsSection> selection_{SettingsSection::welcome};
    Observable<bool> isManagingProfiles_{false};
};

}  // namespace torvane
