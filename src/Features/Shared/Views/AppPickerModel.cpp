/*
 * Answers what an app picker shows for its current apps, sections, search text and loading flag.
 * The apps and sections are held as variant maps. They are converted to typed snapshots for the
 * appPicker rules, while the lists handed back contain the original maps. These methods cache
 * nothing, so each call works from the current members.
 */
#include "Features/Shared/Views/AppPickerModel.hpp"

#include "Foundation/Text.hpp"

namespace torvane {

// Yields one snapshot per entry in the same order, so an index is valid in both lists;
// matchingApps depends on this.
std::vector<InstalledAppSnapshot> AppPickerModel::snapshots(const QVariantList& apps) {
    std::vector<InstalledAppSnapshot> list;
    list.reserve(static_cast<std::size_t>(apps.size()));
    for (const auto& value : apps) {
        const auto map = value.toMap();
        InstalledAppSnapshot app;
        app.localizedName = map.value(QStringLiteral("name")).toString().toStdString();
        const QString bundleIdentifier = map.value(QStringLiteral("bundleIdentifier")).toString();
        // A missing or empty identifier leaves the field as constructed instead of storing an
        // empty string.
        if (!bundleIdentifier.isEmpty()) app.bundleIdentifier = bundleIdentifier.toStdString();
        list.push_back(std::move(app));
    }
    return list;
}

std::vector<AppPickerSection> AppPickerModel::sectionValues() const {
    std::vector<AppPickerSection> list;
    for (const auto& value : sections_) {
        const auto map = value.toMap();
        list.push_back({.id = map.value(QStringLiteral("id")).toString().toStdString(),
                        .title = map.value(QStringLiteral("title")).toString().toStdString(),
                        .apps = snapshots(map.value(QStringLiteral("apps")).toList())});
    }
    return list;
}

QString AppPickerModel::trimmedQuery() const { return QString::fromStdString(trimmed(searchText_.toStdString())); }

QVariantList AppPickerModel::matchingApps() const {
    const auto all = snapshots(apps_);
    const auto matches = appPicker::filteredApps(all, searchText_.toStdString());
    // The matches are a subsequence of the apps: walk both to find their maps.
    QVariantList list;
    std::size_t next = 0;
    // With apps A, B, C and matches A, C, index 0 takes A, index 1 is skipped and index 2 takes C.
    // Matches in another order would be lost, since the walk never goes back.
    for (qsizetype index = 0; index < apps_.size() && next < matches.size(); ++index) {
        if (all[static_cast<std::size_t>(index)] == matches[next]) {
            list.push_back(apps_[index]);
            ++next;
        }
    }
    return list;
}

QString AppPickerModel::content() const {
    if (isLoading_) return QStringLiteral("loading");
    if (apps_.isEmpty()) return QStringLiteral("empty");
    // Sections appear only while the trimmed query is empty; a search always uses the flat grid.
    if (trimmedQuery().isEmpty()) return appPicker::visibleSections(sectionValues()).empty() ? QStringLiteral("grid") : QStringLiteral("sections");
    return matchingApps().isEmpty() ? QStringLiteral("noMatch") : QStringLiteral("grid");
}

QVariantList AppPickerModel::gridApps() const { return trimmedQuery().isEmpty() ? apps_ : matchingApps(); }

QVariantList AppPickerModel::visibleSections() const {
    QVariantList list;
    for (const auto& value : sections_) {
        // Filters the original maps, so keys that sectionValues does not read are kept.
        if (!value.toMap().value(QStringLiteral("apps")).toList().isEmpty()) list.push_back(value);
    }
    return list;
}

double AppPickerModel::resultsHeight() const {
    return appPicker::resultsHeight(snapshots(apps_), sectionValues(), state(), searchText_.toStdString());
}

QString AppPickerModel::statusText() const { return QString::fromStdString(appPicker::statusText(state(), !apps_.isEmpty())); }

QVariantMap AppPickerModel::submittedApp() const {
    const auto matches = matchingApps();
    // A blank query submits the first of all apps, whatever the sections show. An empty map means
    // there is nothing to submit.
    if (trimmedQuery().isEmpty()) return apps_.isEmpty() ? QVariantMap{} : apps_.front().toMap();
    return matches.isEmpty() ? QVariantMap{} : matches.front().toMap();
}

}  // namespace torvane
