/*
 * Feeds the settings sidebar from the store, the router and the issue callbacks. Each source has
 * its own signal, so a page change does not make QML rebuild the profile list, for example. Page
 * and profile values are read from their source on each call, whereas the issue bar is kept as a
 * copy so that an unchanged bar causes no footer update. User actions write to the router or go
 * out through callbacks, and the visible result returns through the subscriptions.
 */
#include "Features/Settings/Views/SettingsSidebarModel.hpp"
#include "Features/Shared/Views/QtText.hpp"

#include <QVariantMap>

#include "Features/Settings/SettingsSharePrompt.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

SettingsSidebarModel::SettingsSidebarModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)) {
    auto& store = dependencies_.store;
    // The list of pages depends on the onboarding and replay settings, so any settings change
    // triggers a new read of it.
    subscriptions_.push_back(store.observeSettings([this](const AppSettings&) { Q_EMIT sectionsChanged(); }));
    // The header and the profile list depend on both the document and the active ID: a rename
    // changes the first, a switch the second. Both therefore lead to the same signal.
    subscriptions_.push_back(store.observeDocument([this](const SettingsDocument&) { Q_EMIT profilesChanged(); }));
    subscriptions_.push_back(store.observeActiveProfileID([this](const std::string&) { Q_EMIT profilesChanged(); }));
    subscriptions_.push_back(dependencies_.router.selection().subscribe([this](const SettingsSection&) { Q_EMIT selectionChanged(); }));
    subscriptions_.push_back(
        dependencies_.router.isManagingProfiles().subscribe([this](const bool&) { Q_EMIT isManagingProfilesChanged(); }));
    // Read once up front, so the footer is right from the start and the observer below has a value
    // to compare with.
    if (dependencies_.issueBar) issueBar_ = dependencies_.issueBar();
    if (dependencies_.observeIssues) {
        subscriptions_.push_back(dependencies_.observeIssues([this] {
            auto bar = dependencies_.issueBar ? dependencies_.issueBar() : std::nullopt;
            // Bars are compared field by field. If an issue report leaves the headline, count,
            // label, repair title and review titles the same, the footer is not signalled.
            if (bar == issueBar_) return;
            // Stored before the signal, because the footer getters read this copy when QML
            // responds.
            issueBar_ = std::move(bar);
            Q_EMIT footerChanged();
        }));
    }
}

QVariantList SettingsSidebarModel::sections() const {
    const auto& settings = dependencies_.store.settings();
    QVariantList list;
    for (const auto section :
         sidebarSections(settings.hasCompletedOnboarding, settings.isShortcutReplayEnabled, dependencies_.variant)) {
        const auto symbol = systemImage(section);
        list.push_back(QVariantMap{
            {QStringLiteral("section"), qText(rawValue(section))},
            {QStringLiteral("title"), qText(title(section))},
            {QStringLiteral("symbolKind"),
             symbol.kind == SymbolImageSource::Kind::asset ? QStringLiteral("asset") : QStringLiteral("system")},
            {QStringLiteral("symbolName"), QString::fromStdString(symbol.name)},
            {QStringLiteral("tint"), qText(rawValue(tint(section)))},
        });
    }
    return list;
}

QString SettingsSidebarModel::selection() const { return qText(rawValue(dependencies_.router.selection().value())); }

QString SettingsSidebarModel::profileName() const {
    const auto& store = dependencies_.store;
    // The name is looked up through the document's resolution of the active ID, and profileIcon
    // does the same, so name and icon come from the same profile.
    return QString::fromStdString(store.document().resolvedProfile(store.activeProfileID()).name);
}

QString SettingsSidebarModel::profileIcon() const {
    const auto& store = dependencies_.store;
    return qText(rawValue(store.document().resolvedProfile(store.activeProfileID()).icon));
}

QVariantList SettingsSidebarModel::profiles() const {
    QVariantList list;
    for (const auto& summary : dependencies_.store.profileSummaries()) {
        list.push_back(QVariantMap{{QStringLiteral("id"), QString::fromStdString(summary.id)},
                                   {QStringLiteral("name"), QString::fromStdString(summary.name)},
                                   {QStringLiteral("isActive"), summary.isActive}});
    }
    return list;
}

bool SettingsSidebarModel::isManagingProfiles() const { return dependencies_.router.isManagingProfiles().value(); }

void SettingsSidebarModel::setManagingProfiles(bool isManaging) { dependencies_.router.isManagingProfiles().set(isManaging); }

bool SettingsSidebarModel::showsIssueBar() const { return issueBar_.has_value(); }

QString SettingsSidebarModel::issueBarHeadline() const { return issueBar_ ? QString::fromStdString(issueBar_->headline) : QString(); }

QString SettingsSidebarModel::issueBarCountText() const {
    // Two levels can be absent: the bar itself, or its count. Either one gives an empty string.
    return issueBar_ && issueBar_->countText ? QString::fromStdString(*issueBar_->countText) : QString();
}

QString SettingsSidebarModel::issueBarAccessibilityLabel() const {
    return issueBar_ ? QString::fromStdString(issueBar_->accessibilityLabel) : QString();
}

QString SettingsSidebarModel::issueBarRepairTitle() const {
    // Empty when there is no bar or the bar carries no repair title.
    return issueBar_ && issueBar_->repairTitle ? QString::fromStdString(*issueBar_->repairTitle) : QString();
}

QStringList SettingsSidebarModel::issueBarReviewItems() const {
    QStringList items;
    // Without a bar the list is empty. With one, the titles keep the order they have in the bar.
    if (issueBar_) {
        for (const auto& title : issueBar_->reviewItemTitles) items.push_back(QString::fromStdString(title));
    }
    return items;
}

QString SettingsSidebarModel::sharePromptTitle() const { return QString::fromUtf8(SettingsSharePrompt::title); }

QString SettingsSidebarModel::sharePromptMessage() const { return QString::fromUtf8(SettingsSharePrompt::message); }

void SettingsSidebarModel::select(const QString& section) {
    // A string that is no section's raw value leaves the selection as it was.
    if (const auto found = fromRawValue<SettingsSection>(section.toStdString())) dependencies_.router.selection().set(*found);
}

// Sets the router's flag, not a local one. The signal for QML comes from the subscription to that
// flag.
void SettingsSidebarModel::manageProfiles() { dependencies_.router.isManagingProfiles().set(true); }

void SettingsSidebarModel::switchProfile(const QString& profileID) {
    // Nothing is signalled here; the header and the list update once the store reports the new
    // active profile.
    switchToProfile(dependencies_.store, profileID.toStdString(), dependencies_.profileSwitch);
}

void SettingsSidebarModel::performRepair(int index) {
    // The callbacks in the dependencies are optional. An unset one makes the action do nothing, as
    // with the sharing and link actions below.
    if (dependencies_.performRepair) dependencies_.performRepair(index);
}

void SettingsSidebarModel::shareTorvane() {
    if (dependencies_.share) dependencies_.share(SettingsSharePrompt::sharingText, SettingsSharePrompt::websiteURL());
}

// Opens the feedback page inside the settings window by moving the selection, so it needs no URL
// callback.
void SettingsSidebarModel::sendFeedback() { dependencies_.router.selection().set(SettingsSection::feedback); }

void SettingsSidebarModel::postOnX() {
    if (dependencies_.openURL) dependencies_.openURL(SettingsSharePrompt::shareOnXURL());
}

void SettingsSidebarModel::postOnMastodon() {
    if (dependencies_.openURL) dependencies_.openURL(SettingsSharePrompt::shareOnMastodonURL());
}

}  // namespace torvane
