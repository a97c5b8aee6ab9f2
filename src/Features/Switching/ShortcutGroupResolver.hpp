#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Features/Switching/AppShortcutGroupAction.hpp"
#include "OS/PlatformIdentifiers.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"
#include "Settings/AppIdentity.hpp"
#include "Settings/AppShortcutGroup.hpp"

namespace torvane {

// The member an all-apps group chose at its last press. A launched app comes to the front only
// later, so quick repeated presses walk on from this choice instead of choosing the same member
// again. It holds only while the group is unchanged and the app that was in front then (or none)
// still is.
struct PendingShortcutGroupSelection {
    // The group as it was when the member was chosen.
    AppShortcutGroup group;
    // The chosen member's identity key.
    std::string memberKey;
    // The app in front when the member was chosen; none when no app was.
    std::optional<os::ProcessID> focusedAppPID;

    bool operator==(const PendingShortcutGroupSelection&) const = default;

    // Whether the selection outlives the activation of this app: only the app that was in front
    // when it was chosen may come forward again.
    bool survivesActivationOf(os::ProcessID processIdentifier) const { return focusedAppPID == processIdentifier; }
};

// Which member a press brings forward, from the members' identity keys that are running and the
// key of the member in front (if any). A member listed twice counts at its first place.
//
// All apps: the member after the one in front, wrapping, else the first; launched when it is not
// running. Running apps only: the running member after the one in front, wrapping, else the first
// running member; with no member running, the empty action's app when it is a member.
AppShortcutGroupAction resolveShortcutGroupAction(const std::vector<AppIdentity>& members,
                                                  AppShortcutGroupCycleMode cycleMode,
                                                  const AppShortcutGroupEmptyAction& emptyAction,
                                                  const std::set<std::string>& runningKeys,
                                                  const std::optional<std::string>& focusedKey);

// One press of a group's key decided from the running apps and the pending selection.
struct ShortcutGroupPressDecision {
    AppShortcutGroupAction action;
    // The pending selection after the press: set when an all-apps group chose a member,
    // none otherwise.
    std::optional<PendingShortcutGroupSelection> pendingSelection;

    bool operator==(const ShortcutGroupPressDecision&) const = default;
};

// Members are matched to running apps by `AppIdentity::matches`; the member in front is the first
// member that matches an active app. For an all-apps group a pending selection of the same group
// made while the same app (or none) was in front stands in for the member in front.
ShortcutGroupPressDecision decideShortcutGroupPress(const AppShortcutGroup& group,
                                                    const std::vector<RunningAppSnapshot>& runningApps,
                                                    const std::optional<PendingShortcutGroupSelection>& pending);

}  // namespace torvane
