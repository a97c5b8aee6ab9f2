/*
 * Applies edits to one shortcut group and saves them at once. The free functions hold the rules on
 * a plain group value and compare apps by identity key; `ShortcutGroupEditor` runs them on its
 * draft and hands the whole draft to the store. Each edit first checks that the active profile is
 * the one read at construction. Member edits copy the old list, change the draft and end in
 * `membersDidChange`, which adjusts the empty action and writes. Name and empty action edits only
 * store; the others also clear the pending selection before and register hotkeys after.
 */
#include "Features/AppShortcuts/ShortcutGroups/ShortcutGroupEditor.hpp"

#include <algorithm>
#include <unordered_set>

#include "Foundation/Localization.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

std::vector<std::string> memberKeys(const AppShortcutGroup& group) {
    std::vector<std::string> keys;
    keys.reserve(group.members.size());
    for (const auto& member : group.members) keys.push_back(member.identityKey());
    return keys;
}

namespace {

std::optional<std::size_t> firstIndex(const AppShortcutGroup& group, const std::string& key) {
    for (std::size_t i = 0; i < group.members.size(); ++i) {
        if (group.members[i].identityKey() == key) return i;
    }
    return std::nullopt;
}

}  // namespace

// A result of 0 can mean the first member or no member at all, so callers must pass a member when
// the difference matters.
std::int64_t memberPosition(const AppShortcutGroup& group, const AppIdentity& member) {
    return static_cast<std::int64_t>(firstIndex(group, member.identityKey()).value_or(0));
}

std::string emptyActionTitle(const AppShortcutGroup& group) {
    if (const auto& app = group.whenNoAppsAreOpen.appToOpen()) {
        if (const auto index = firstIndex(group, app->identityKey())) {
            return localizedFormat("Open %@", {group.members[*index].fallbackName});
        }
    }
    return localized("Do nothing");
}

std::vector<InstalledAppSnapshot> availableApps(const AppShortcutGroup& group, const std::vector<InstalledAppSnapshot>& installedApps) {
    const auto keys = memberKeys(group);
    const std::unordered_set<std::string> members(keys.begin(), keys.end());
    std::vector<InstalledAppSnapshot> apps;
    for (const auto& app : installedApps) {
        if (!members.contains(app.identity().identityKey())) apps.push_back(app);
    }
    return apps;
}

void removeMember(AppShortcutGroup& group, const AppIdentity& member) {
    // Taken before erasing: `member` may be an element of `group.members`, and erasing shifts the
    // elements it refers to.
    const auto key = member.identityKey();
    std::erase_if(group.members, [&key](const AppIdentity& candidate) { return candidate.identityKey() == key; });
}

bool moveMember(AppShortcutGroup& group, const AppIdentity& member, int offset) {
    if (group.members.empty()) return false;
    const auto index = firstIndex(group, member.identityKey());
    if (!index) return false;
    // Signed arithmetic lets a step before the first member come out as −1 and be refused, where
    // an unsigned index would wrap. With three members, index 2 and offset 1 give 3, which is
    // refused as well.
    const auto target = static_cast<std::int64_t>(*index) + offset;
    if (target < 0 || target >= static_cast<std::int64_t>(group.members.size())) return false;
    std::swap(group.members[*index], group.members[static_cast<std::size_t>(target)]);
    return true;
}

// An add to an empty group replaces whatever action was set: from no members to Notes gives open
// Notes. With Notes and Mail and the action naming Notes, removing Notes gives `doNothing`, while
// removing Mail or reordering keeps the action.
void reconcileEmptyAction(AppShortcutGroup& group, const std::vector<AppIdentity>& oldMembers) {
    if (oldMembers.empty() && !group.members.empty()) {
        group.whenNoAppsAreOpen = AppShortcutGroupEmptyAction::open(group.members.front());
    } else if (const auto& app = group.whenNoAppsAreOpen.appToOpen(); app && !firstIndex(group, app->identityKey())) {
        group.whenNoAppsAreOpen = AppShortcutGroupEmptyAction::doNothing();
    }
}

// `position` counts from zero, so 1 with a count of 3 is spoken as position 2 of 3.
std::string memberRowAccessibilityLabel(const AppIdentity& member, std::int64_t position, std::int64_t memberCount) {
    return localizedFormat("%@, position %@ of %@",
                           {member.fallbackName, std::to_string(position + 1), std::to_string(memberCount)});
}

std::string membersLine(const AppShortcutGroup& group) {
    std::string line;
    for (const auto& member : group.members) {
        if (!line.empty()) line += " \u2192 ";
        line += member.fallbackName;
    }
    return line;
}

// A registration failure hides a conflict when both hold, and neither shows without a shortcut.
std::string shortcutGroupRowStatus(const AppShortcutGroup& group, bool isConflicting, bool hasRegistrationFailure) {
    if (!group.keyBinding) return localized("Add shortcut");
    if (hasRegistrationFailure) return localized("Key unavailable");
    if (isConflicting) return localized("Shortcut conflict");
    return {};
}

bool isShortcutGroupConflicting(const std::vector<ShortcutConflict>& conflicts, const Uuid& groupID) {
    return std::ranges::any_of(conflicts, [&groupID](const ShortcutConflict& conflict) {
        return std::ranges::find(conflict.groupIDs, groupID) != conflict.groupIDs.end();
    });
}

bool hasShortcutGroupRegistrationFailure(const std::vector<ShortcutRegistrationFailure>& failures, const Uuid& groupID) {
    const auto owner = ShortcutRegistrationOwner::shortcutGroup(groupID);
    return std::ranges::any_of(failures, [&owner](const ShortcutRegistrationFailure& failure) { return failure.owner == owner; });
}

// The profile id is copied here, so a later switch makes it differ from the store's.
ShortcutGroupEditor::ShortcutGroupEditor(SettingsStore& store, AppShortcutRecorderControl::CoordinatorActions coordinator,
                                         AppShortcutGroup group)
    : store_(store), coordinator_(std::move(coordinator)), draft_(std::move(group)), profileID_(store.activeProfileID()) {}

bool ShortcutGroupEditor::isClosed() const { return store_.activeProfileID() != profileID_; }

void ShortcutGroupEditor::write(Steps steps) {
    if (steps == Steps::storeAndRegister && coordinator_.clearPendingShortcutGroupSelection) {
        coordinator_.clearPendingShortcutGroupSelection();
    }
    store_.shortcuts().saveShortcutGroup(draft_);
    if (steps == Steps::storeAndRegister && coordinator_.registerHotkeys) coordinator_.registerHotkeys();
}

bool ShortcutGroupEditor::setName(std::string name) {
    if (isClosed()) return false;
    draft_.name = std::move(name);
    write(Steps::store);
    return true;
}

bool ShortcutGroupEditor::recordShortcut(const KeyBinding& key, HyperShortcutLayer layer) {
    if (isClosed()) return false;
    draft_.keyBinding = key;
    draft_.shortcutLayer = layer;
    write(Steps::storeAndRegister);
    return true;
}

bool ShortcutGroupEditor::clearShortcut() {
    if (isClosed()) return false;
    draft_.keyBinding.reset();
    draft_.shortcutLayer = HyperShortcutLayer::base;
    write(Steps::storeAndRegister);
    return true;
}

bool ShortcutGroupEditor::setCycleMode(AppShortcutGroupCycleMode mode) {
    if (isClosed()) return false;
    draft_.cycleMode = mode;
    write(Steps::storeAndRegister);
    return true;
}

bool ShortcutGroupEditor::chooseEmptyAction(AppShortcutGroupEmptyAction action) {
    if (isClosed()) return false;
    draft_.whenNoAppsAreOpen = std::move(action);
    write(Steps::store);
    return true;
}

// True means the edit was not refused, not that something changed: moving the first member up
// leaves the lists equal and skips the write. The empty action is settled before the write, so
// members and action are stored together.
bool ShortcutGroupEditor::membersDidChange(const std::vector<AppIdentity>& oldMembers) {
    if (oldMembers == draft_.members) return true;
    reconcileEmptyAction(draft_, oldMembers);
    write(Steps::storeAndRegister);
    return true;
}

bool ShortcutGroupEditor::addMember(const InstalledAppSnapshot& app) {
    if (isClosed()) return false;
    const auto oldMembers = draft_.members;
    draft_.members.push_back(app.identity());
    return membersDidChange(oldMembers);
}

bool ShortcutGroupEditor::removeMember(const AppIdentity& member) {
    if (isClosed()) return false;
    const auto oldMembers = draft_.members;
    // The qualifier is needed because the method of the same name hides the free function.
    torvane::removeMember(draft_, member);
    return membersDidChange(oldMembers);
}

bool ShortcutGroupEditor::moveMember(const AppIdentity& member, int offset) {
    if (isClosed()) return false;
    const auto oldMembers = draft_.members;
    // The result can be dropped: `membersDidChange` finds a refused move by comparing the lists.
    torvane::moveMember(draft_, member, offset);
    return membersDidChange(oldMembers);
}

// The draft stays and `isClosed` does not turn true, so the caller must drop the editor after
// this; a later edit would save the group again.
bool ShortcutGroupEditor::deleteGroup() {
    if (isClosed()) return false;
    if (coordinator_.clearPendingShortcutGroupSelection) coordinator_.clearPendingShortcutGroupSelection();
    store_.shortcuts().removeShortcutGroup(draft_);
    if (coordinator_.registerHotkeys) coordinator_.registerHotkeys();
    return true;
}

}  // namespace torvane
