#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Features/AppShortcuts/Bindings/AppShortcutRecorderControl.hpp"
#include "Platform/Applications/InstalledAppSnapshot.hpp"
#include "Platform/Hotkeys/ShortcutRegistrationFailure.hpp"
#include "Settings/AppShortcutGroup.hpp"
#include "Settings/ShortcutConflict.hpp"

namespace torvane {

class SettingsStore;

// The rules of the shortcut group editor over a group value. Pure.

// The identity keys of the members, in member order.
std::vector<std::string> memberKeys(const AppShortcutGroup& group);
// The index of the first member with the identity key of `member`; 0 when none has it.
std::int64_t memberPosition(const AppShortcutGroup& group, const AppIdentity& member);
// "Do nothing", or "Open " and the name of the member the empty action names ("Do nothing" when no
// member has that identity).
std::string emptyActionTitle(const AppShortcutGroup& group);
// The installed apps that are not members yet, in the given order.
std::vector<InstalledAppSnapshot> availableApps(const AppShortcutGroup& group, const std::vector<InstalledAppSnapshot>& installedApps);
// Removes every member with the identity key of `member`.
void removeMember(AppShortcutGroup& group, const AppIdentity& member);
// Exchanges the member with its neighbour (`offset` −1 or +1); false when nothing moved.
bool moveMember(AppShortcutGroup& group, const AppIdentity& member, int offset);
// The first app added to an empty group becomes the app opened when none runs; an empty action
// naming an app that left the group becomes `doNothing`; anything else stays.
void reconcileEmptyAction(AppShortcutGroup& group, const std::vector<AppIdentity>& oldMembers);
// "Notes, position 2 of 3": the spoken label of a member row.
std::string memberRowAccessibilityLabel(const AppIdentity& member, std::int64_t position, std::int64_t memberCount);
// The members' names joined by " → ".
std::string membersLine(const AppShortcutGroup& group);
// The row's status: "Add shortcut" without a shortcut, else "Key unavailable", "Shortcut conflict" or "".
std::string shortcutGroupRowStatus(const AppShortcutGroup& group, bool isConflicting, bool hasRegistrationFailure);
// Whether a conflict names the group.
bool isShortcutGroupConflicting(const std::vector<ShortcutConflict>& conflicts, const Uuid& groupID);
bool hasShortcutGroupRegistrationFailure(const std::vector<ShortcutRegistrationFailure>& failures, const Uuid& groupID);

// One shortcut group being edited: a draft taken from the stored group once, written through to
// the settings after every edit (re-registering the shortcuts where the edit changes what the
// shortcut does). The editor belongs to the profile it was opened in: once another profile is
// active it stores nothing more (the group's id may exist there too, after a duplicate) and
// reports itself closed. Main thread.
class ShortcutGroupEditor {
public:
    ShortcutGroupEditor(SettingsStore& store, AppShortcutRecorderControl::CoordinatorActions coordinator, AppShortcutGroup group);

    const AppShortcutGroup& draft() const { return draft_; }
    // The profile changed since the editor opened: every edit is refused.
    bool isClosed() const;

    // Each returns false when refused (the editor is closed); the draft is then left as it was.
    bool setName(std::string name);
    bool recordShortcut(const KeyBinding& key, HyperShortcutLayer layer);
    bool clearShortcut();
    bool setCycleMode(AppShortcutGroupCycleMode mode);
    bool chooseEmptyAction(AppShortcutGroupEmptyAction action);
    bool addMember(const InstalledAppSnapshot& app);
    bool removeMember(const AppIdentity& member);
    bool moveMember(const AppIdentity& member, int offset);
    bool deleteGroup();

private:
    enum class Steps { store, storeAndRegister };
    void write(Steps steps);
    bool membersDidChange(const std::vector<AppIdentity>& oldMembers);

    SettingsStore& store_;
    AppShortcutRecorderControl::CoordinatorActions coordinator_;
    AppShortcutGroup draft_;
    std::string profileID_;
};

}  // namespace torvane
