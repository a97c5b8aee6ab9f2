/*
 * Feeds the picker from injected callbacks: a rebuild reads the installed and running apps, sorts
 * them through welcomeAppChoices::lists and stores them as maps QML can read. The identity keys of
 * that same read are kept, so a later look at the catalog can be compared with what the lists
 * hold. Each callback may be unset: reads then give empty values and the retry does nothing.
 */
#include "Features/Onboarding/Views/WelcomeAppPickerModel.hpp"

#include "Features/Shared/Views/QtText.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

namespace {

// Keeps the catalog's order, so comparing two results is order-sensitive: keys [a, b] read again
// as [b, a] count as a different catalog.
std::vector<std::string> pickerIdentityKeys(const std::vector<InstalledAppSnapshot>& apps) {
    std::vector<std::string> keys;
    keys.reserve(apps.size());
    for (const auto& app : apps) keys.push_back(app.id());
    return keys;
}

}  // namespace

WelcomeAppPickerModel::WelcomeAppPickerModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

// Without a catalog callback this stays false even during a rescan.
bool WelcomeAppPickerModel::isLoading() const { return isRescanning() && services_.installedApps && installedApps().empty(); }

void WelcomeAppPickerModel::setPresented(bool isPresented) {
    if (isPresented_ == isPresented) return;
    isPresented_ = isPresented;
    Q_EMIT changed();
}

std::vector<InstalledAppSnapshot> WelcomeAppPickerModel::installedApps() const {
    return services_.installedApps ? services_.installedApps() : std::vector<InstalledAppSnapshot>{};
}

bool WelcomeAppPickerModel::isRescanning() const {
    return services_.isRescanningInstalledApps && services_.isRescanningInstalledApps();
}

bool WelcomeAppPickerModel::catalogDiffersFromLists() const {
    return pickerIdentityKeys(installedApps()) != installedAppKeys_;
}

std::vector<InstalledAppSnapshot> WelcomeAppPickerModel::rebuild() {
    auto installed = installedApps();
    // Taken from the same read the lists are built from; a second read could already hold a
    // changed catalog and hide the difference.
    installedAppKeys_ = pickerIdentityKeys(installed);
    const auto lists =
        welcomeAppChoices::lists(installed, services_.runningApps ? services_.runningApps() : std::vector<RunningAppSnapshot>{});
    const auto maps = [this](const std::vector<InstalledAppSnapshot>& apps) {
        QVariantList list;
        for (const auto& app : apps) list.push_back(appMap(app));
        return list;
    };
    apps_ = maps(lists.searchable);
    sections_ = QVariantList{
        QVariantMap{{QStringLiteral("id"), QStringLiteral("open")},
                    {QStringLiteral("title"), qText(localized("Open now"))},
                    {QStringLiteral("apps"), maps(lists.open)}},
        QVariantMap{{QStringLiteral("id"), QStringLiteral("suggested")},
                    {QStringLiteral("title"), qText(localized("Suggested"))},
                    {QStringLiteral("apps"), maps(lists.suggested)}},
    };
    // Sent only after both lists and the keys are replaced, so a handler never sees new apps
    // beside old sections.
    Q_EMIT changed();
    return installed;
}

// A missing bundle identifier or icon callback gives an empty string, so each map has the same
// four keys.
QVariantMap WelcomeAppPickerModel::appMap(const InstalledAppSnapshot& app) const {
    const auto& iconSource = services_.appIconSource;
    return {{QStringLiteral("id"), qText(app.id())},
            {QStringLiteral("name"), qText(app.localizedName)},
            {QStringLiteral("bundleIdentifier"), qText(app.bundleIdentifier.value_or(""))},
            {QStringLiteral("icon"), iconSource ? iconSource(app.identity()) : QString()}};
}

void WelcomeAppPickerModel::retryAppList() {
    if (services_.refreshInstalledApplications) services_.refreshInstalledApplications(true);
}

}  // namespace torvane
