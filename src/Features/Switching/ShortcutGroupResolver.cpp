/*
 * Decides what one press of a shortcut group's key does, without changing any state itself. A
 * press first reduces the running apps to the identity keys of the group's members, finds the
 * member in front, and may put the pending selection in its place. The result goes through a
 * resolver that drops repeats and branches on the cycle mode. The caller must store the returned
 * pending selection and hand it back at the next press, or quick presses stop walking on.
 */
#include "Features/Switching/ShortcutGroupResolver.hpp"

#include <algorithm>

namespace torvane {

namespace {

// The members without repeats, each at its first place.
std::vector<AppIdentity> distinctMembers(const std::vector<AppIdentity>& members) {
    std::vector<AppIdentity> distinct;
    std::set<std::string> seen;
    for (const auto& member : members) {
        if (seen.insert(member.identityKey()).second) distinct.push_back(member);
    }
    return distinct;
}

// The index of the member with the key, if any.
std::optional<std::size_t> indexOf(const std::vector<AppIdentity>& members, const std::optional<std::string>& key) {
    // No key means no member is in front; callers then start from the first member.
    if (!key) return std::nullopt;
    const auto found = std::ranges::find(members, *key, &AppIdentity::identityKey);
    if (found == members.end()) return std::nullopt;
    return static_cast<std::size_t>(found - members.begin());
}

AppShortcutGroupAction resolveAllApps(const std::vector<AppIdentity>& members, const std::set<std::string>& runningKeys,
                                      const std::optional<std::string>& focusedKey) {
    const auto focused = indexOf(members, focusedKey);
    // Needs at least one member, which the caller has checked. With three members and the last in
    // front, (2 + 1) % 3 gives index 0, so the walk wraps.
    const AppIdentity& candidate = members[focused ? (*focused + 1) % members.size() : 0];
    const std::string candidateKey = candidate.identityKey();
    if (!runningKeys.contains(candidateKey)) return AppShortcutGroupAction::launch(candidate);
    // Reached only when the walk wraps onto the same member, as in a group of one. The running
    // test comes first, so a sole member that was chosen but is not running yet is launched again.
    if (candidateKey == focusedKey) return AppShortcutGroupAction::alreadyFocused(candidate);
    return AppShortcutGroupAction::switchTo(candidate);
}

AppShortcutGroupAction resolveRunningApps(const std::vector<AppIdentity>& members,
                                          const AppShortcutGroupEmptyAction& emptyAction,
                                          const std::set<std::string>& runningKeys,
                                          const std::optional<std::string>& focusedKey) {
    std::vector<AppIdentity> running;
    // Copying keeps the group's order, so the walk skips closed members without reordering the
    // rest.
    std::ranges::copy_if(members, std::back_inserter(running),
                         [&](const AppIdentity& member) { return runningKeys.contains(member.identityKey()); });

    if (running.empty()) {
        const auto& app = emptyAction.appToOpen();
        if (!app) return AppShortcutGroupAction::unavailable();
        // The configured app counts only while it belongs to the group; the group's own entry is
        // launched, not the one stored in the empty action.
        const auto member = indexOf(members, app->identityKey());
        return member ? AppShortcutGroupAction::launch(members[*member]) : AppShortcutGroupAction::unavailable();
    }
    if (const auto focused = indexOf(running, focusedKey)) {
        if (running.size() < 2) return AppShortcutGroupAction::alreadyFocused(running.front());
        return AppShortcutGroupAction::switchTo(running[(*focused + 1) % running.size()]);
    }
    return AppShortcutGroupAction::switchTo(running.front());
}

}  // namespace

AppShortcutGroupAction resolveShortcutGroupAction(const std::vector<AppIdentity>& members,
                                                  AppShortcutGroupCycleMode cycleMode,
                                                  const AppShortcutGroupEmptyAction& emptyAction,
                                                  const std::set<std::string>& runningKeys,
                                                  const std::optional<std::string>& focusedKey) {
    // Repeats would trap the walk: in A, A, B the lookup of A gives index 0, the next entry is A
    // again, and B is never reached.
    const auto distinct = distinctMembers(members);
    if (distinct.empty()) return AppShortcutGroupAction::unavailable();
    if (cycleMode == AppShortcutGroupCycleMode::allApps) return resolveAllApps(distinct, runningKeys, focusedKey);
    return resolveRunningApps(distinct, emptyAction, runningKeys, focusedKey);
}

ShortcutGroupPressDecision decideShortcutGroupPress(const AppShortcutGroup& group,
                                                    const std::vector<RunningAppSnapshot>& runningApps,
                                                    const std::optional<PendingShortcutGroupSelection>& pending) {
    std::vector<AppIdentity> runningIdentities;
    std::vector<AppIdentity> activeIdentities;
    std::optional<os::ProcessID> activePID;
    for (const auto& app : runningApps) {
        runningIdentities.push_back(app.identity());
        if (!app.isActive) continue;
        activeIdentities.push_back(runningIdentities.back());
        if (!activePID) activePID = app.processIdentifier;
    }

    std::set<std::string> runningKeys;
    std::optional<std::string> focusedKey;
    for (const auto& member : group.members) {
        const auto isMember = [&](const AppIdentity& app) { return member.matches(app); };
        // The member's own key is stored, not the running app's, because the resolver looks
        // members up by that key.
        if (std::ranges::any_of(runningIdentities, isMember)) runningKeys.insert(member.identityKey());
        if (!focusedKey && std::ranges::any_of(activeIdentities, isMember)) focusedKey = member.identityKey();
    }

    const bool allApps = group.cycleMode == AppShortcutGroupCycleMode::allApps;
    // With A, B, C and A in front as process 10, the first press picks B and stores 10. If 10 is
    // still in front at the second press, B stands in as focused and C is chosen.
    if (allApps && pending && pending->group == group && pending->focusedAppPID == activePID) {
        focusedKey = pending->memberKey;
    }

    ShortcutGroupPressDecision decision{
        resolveShortcutGroupAction(group.members, group.cycleMode, group.whenNoAppsAreOpen, runningKeys, focusedKey),
        std::nullopt};
    if (allApps && decision.action.member) {
        // Keeps the process really in front, not the chosen member's, so the next press can tell
        // whether the front app has changed.
        decision.pendingSelection = PendingShortcutGroupSelection{group, decision.action.member->identityKey(), activePID};
    }
    return decision;
}

}  // namespace torvane
