/*
 * Exposes a shortcut group's draft to the view and passes each edit to the editor object that owns
 * it. The getters derive their values from that draft, the store, the registration failures and
 * the installed apps handed over at construction. Edits that report acceptance go through finish,
 * which either has the view read everything again or announces that the editor is closed. Deleting
 * the group always ends in the closed signal.
 */
#include "Features/AppShortcuts/Bindings/Views/ShortcutGroupEditorModel.hpp"
#include "Features/Shared/Views/QtText.hpp"

#include "Foundation/Localization.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// The installed apps are kept as passed in, so an app installed while the editor is open does not
// join the available ones.
ShortcutGroupEditorModel::ShortcutGroupEditorModel(const AppShortcutsServices& services, AppShortcutGroup group,
                                                   std::vector<InstalledAppSnapshot> installedApps, QObject* parent)
    : QObject(parent),
      services_(services),
      editor_(services.store, services.coordinator, std::move(group)),
      installedApps_(std::move(installedApps)) {
    subscriptions_.push_back(services_.store.observeSettings([this](const AppSettings&) { Q_EMIT changed(); }));
    if (services_.observeRegistrationFailures) {
        subscriptions_.push_back(services_.observeRegistrationFailures([this] { Q_EMIT changed(); }));
    }
    // A draft of one profile must never be stored into another: the editor closes on a switch.
    subscriptions_.push_back(services_.store.observeActiveProfileID([this](const std::string&) {
        // The editor itself decides whether the switch closed it, so no profile id is compared
        // here.
        if (editor_.isClosed()) Q_EMIT closed();
    }));
}

// Turns an edit's result into a signal: a refused edit is treated as the end of the editor, not as
// an error to show. The slots call it as their last step.
void ShortcutGroupEditorModel::finish(bool accepted) {
    if (accepted) {
        Q_EMIT changed();
    } else {
        Q_EMIT closed();
    }
}

QString ShortcutGroupEditorModel::groupID() const { return qText(editor_.draft().id.text()); }

QString ShortcutGroupEditorModel::name() const { return qText(editor_.draft().name); }
QString ShortcutGroupEditorModel::title() const { return qText(editor_.draft().displayName()); }
// Gives -1 when the draft has no key, since 0 or above is taken as a real code by recordShortcut.
int ShortcutGroupEditorModel::keyCode() const {
    return editor_.draft().keyBinding ? static_cast<int>(editor_.draft().keyBinding->keyCode) : -1;
}
QString ShortcutGroupEditorModel::keyName() const {
    return editor_.draft().keyBinding ? qText(editor_.draft().keyBinding->key) : QString();
}
QString ShortcutGroupEditorModel::shortcutLayer() const { return layerName(editor_.draft().shortcutLayer); }
QVariantMap ShortcutGroupEditorModel::appShortcutModifiers() const {
    return modifierMap(services_.store.settings().appShortcutModifiers);
}
// Looks up the draft's id among the store's conflicts, so the mark reflects what is stored under
// that id.
bool ShortcutGroupEditorModel::isConflicting() const {
    return isShortcutGroupConflicting(services_.store.shortcuts().shortcutConflicts(), editor_.draft().id);
}
bool ShortcutGroupEditorModel::hasRegistrationFailure() const {
    return services_.registrationFailures &&
           hasShortcutGroupRegistrationFailure(services_.registrationFailures(), editor_.draft().id);
}
QString ShortcutGroupEditorModel::recorderAccessibilityName() const {
    return qText(localizedFormat("Shortcut for %@", {editor_.draft().displayName()}));
}
QStringList ShortcutGroupEditorModel::cycleModeOptions() const {
    return {qText(localized("Running apps")), qText(localized("All apps"))};
}
// The numbers are positions in cycleModeOptions, and setCycleMode maps them back, so all three
// must change together.
int ShortcutGroupEditorModel::cycleMode() const {
    return editor_.draft().cycleMode == AppShortcutGroupCycleMode::runningApps ? 0 : 1;
}
bool ShortcutGroupEditorModel::showsEmptyActionRow() const {
    return editor_.draft().cycleMode == AppShortcutGroupCycleMode::runningApps;
}
// The namespace is spelled out because this method's own name hides the free function; without it
// the call would not find the one that takes a draft.
QString ShortcutGroupEditorModel::emptyActionTitle() const { return qText(torvane::emptyActionTitle(editor_.draft())); }

// The order matters to chooseEmptyAction: option 0 is doing nothing and option n is member n - 1.
// With members A and B, option 2 opens B. The chosen app is matched by identity key, so two
// members with the same name are not both checked.
QVariantList ShortcutGroupEditorModel::emptyActionOptions() const {
    const auto& draft = editor_.draft();
    const auto& chosen = draft.whenNoAppsAreOpen.appToOpen();
    QVariantList options{QVariantMap{{QStringLiteral("title"), qText(localized("Do nothing"))},
                                     {QStringLiteral("isChecked"), draft.whenNoAppsAreOpen.isDoNothing()}}};
    for (const auto& member : draft.members) {
        options.push_back(QVariantMap{
            {QStringLiteral("title"), qText(localizedFormat("Open %@", {member.fallbackName}))},
            {QStringLiteral("isChecked"), chosen && chosen->identityKey() == member.identityKey()},
        });
    }
    return options;
}

QString ShortcutGroupEditorModel::cycleFooter() const {
    return qText(localized(editor_.draft().cycleMode == AppShortcutGroupCycleMode::allApps
                               ? "Cycle through every app in order. Closed apps open when reached."
                               : "Closed apps are skipped while switching."));
}

// Positions count from 0. With three members, position 0 cannot move up and position 2 cannot move
// down, as 2 equals 3 - 1; a lone member can do neither.
QVariantList ShortcutGroupEditorModel::members() const {
    const auto& draft = editor_.draft();
    const auto count = static_cast<std::int64_t>(draft.members.size());
    QVariantList list;
    for (const auto& member : draft.members) {
        const auto position = memberPosition(draft, member);
        list.push_back(QVariantMap{
            {QStringLiteral("id"), qText(member.identityKey())},
            {QStringLiteral("name"), qText(member.fallbackName)},
            {QStringLiteral("icon"), appIconSource(services_, member)},
            {QStringLiteral("position"), static_cast<int>(position)},
            {QStringLiteral("memberCount"), static_cast<int>(count)},
            {QStringLiteral("accessibilityLabel"), qText(memberRowAccessibilityLabel(member, position, count))},
            {QStringLiteral("removeTitle"), qText(localizedFormat("Remove %@", {member.fallbackName}))},
            {QStringLiteral("canMoveUp"), position != 0},
            {QStringLiteral("canMoveDown"), position != count - 1},
        });
    }
    return list;
}

// Worked out from the current draft on each read, so the list follows members being added or
// removed.
QVariantList ShortcutGroupEditorModel::availableApps() const {
    QVariantList list;
    for (const auto& app : torvane::availableApps(editor_.draft(), installedApps_)) {
        list.push_back(QVariantMap{
            {QStringLiteral("id"), qText(app.id())},
            {QStringLiteral("name"), qText(app.localizedName)},
            {QStringLiteral("bundleIdentifier"), qText(app.bundleIdentifier.value_or(""))},
            {QStringLiteral("icon"), appIconSource(services_, app.identity())},
        });
    }
    return list;
}

QString ShortcutGroupEditorModel::deleteConfirmationTitle() const {
    return qText(localizedFormat("Delete %@?", {editor_.draft().displayName()}));
}

// The pointer leads into the draft's member list and may dangle once an edit changes that list. An
// index outside the list gives null, which the callers treat as nothing to do.
const AppIdentity* ShortcutGroupEditorModel::memberAt(int index) const {
    const auto& members = editor_.draft().members;
    if (index < 0 || static_cast<std::size_t>(index) >= members.size()) return nullptr;
    return &members[static_cast<std::size_t>(index)];
}

// Text equal to the draft's name stops here, so a field that writes back its own value causes no
// edit and no signal.
void ShortcutGroupEditorModel::setName(const QString& name) {
    if (name.toStdString() == editor_.draft().name) return;
    finish(editor_.setName(name.toStdString()));
}

// A negative code means no key and must not reach the unsigned cast.
void ShortcutGroupEditorModel::recordShortcut(int keyCode, const QString& key, int layer) {
    if (keyCode < 0) return;
    finish(editor_.recordShortcut(KeyBinding{static_cast<std::uint32_t>(keyCode), key.toStdString()}, layerFromIndex(layer)));
}

void ShortcutGroupEditorModel::clearShortcut() { finish(editor_.clearShortcut()); }

// Every index but 0 first maps to all apps, so the range check has to come before the mode is
// used: 5 is rejected here, not stored as all apps.
void ShortcutGroupEditorModel::setCycleMode(int index) {
    const auto mode = index == 0 ? AppShortcutGroupCycleMode::runningApps : AppShortcutGroupCycleMode::allApps;
    if (index < 0 || index > 1 || mode == editor_.draft().cycleMode) return;
    finish(editor_.setCycleMode(mode));
}

// Undoes the offset of emptyActionOptions: index 1 is the first member. An index past the last
// member, or a negative one, changes nothing.
void ShortcutGroupEditorModel::chooseEmptyAction(int index) {
    if (index == 0) {
        finish(editor_.chooseEmptyAction(AppShortcutGroupEmptyAction::doNothing()));
    } else if (const auto* member = memberAt(index - 1)) {
        finish(editor_.chooseEmptyAction(AppShortcutGroupEmptyAction::open(*member)));
    }
}

// Looks the id up in a newly computed list, so an id that is no longer available is ignored
// without a signal.
void ShortcutGroupEditorModel::addApp(const QString& appID) {
    for (const auto& app : torvane::availableApps(editor_.draft(), installedApps_)) {
        if (qText(app.id()) == appID) {
            finish(editor_.addMember(app));
            return;
        }
    }
}

void ShortcutGroupEditorModel::removeMember(int index) {
    if (const auto* member = memberAt(index)) {
        // Copied because the member lives in the very list the removal changes; a reference into
        // it could go stale during the call.
        const auto copy = *member;
        finish(editor_.removeMember(copy));
    }
}

void ShortcutGroupEditorModel::moveMember(int index, int offset) {
    if (const auto* member = memberAt(index)) {
        // Copied for the same reason as in removeMember, since moving reorders the list the
        // pointer leads into.
        const auto copy = *member;
        finish(editor_.moveMember(copy, offset));
    }
}

// No result is checked: the view is told to close in every case.
void ShortcutGroupEditorModel::deleteGroup() {
    editor_.deleteGroup();
    Q_EMIT closed();
}

}  // namespace torvane
