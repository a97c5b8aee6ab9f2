#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

#include "Features/Shared/AppPickerRules.hpp"

namespace torvane {

// What the app picker's popover shows for the owner's apps and its own search text, by the picker
// rules. Apps travel as maps {"id", "name", "bundleIdentifier", "icon"} (the icon an image source);
// sections as maps {"id", "title", "apps"}. Main thread.
class AppPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList apps MEMBER apps_ NOTIFY changed)
    Q_PROPERTY(QVariantList sections MEMBER sections_ NOTIFY changed)
    Q_PROPERTY(bool isLoading MEMBER isLoading_ NOTIFY changed)
    Q_PROPERTY(QString searchText MEMBER searchText_ NOTIFY changed)
    // "loading", "empty", "grid", "sections" or "noMatch".
    Q_PROPERTY(QString content READ content NOTIFY changed)
    // The apps of the flat grid: every app, or those matching the search.
    Q_PROPERTY(QVariantList gridApps READ gridApps NOTIFY changed)
    Q_PROPERTY(QVariantList visibleSections READ visibleSections NOTIFY changed)
    Q_PROPERTY(double resultsHeight READ resultsHeight NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString trimmedQuery READ trimmedQuery NOTIFY changed)

public:
    using QObject::QObject;

    QString content() const;
    QVariantList gridApps() const;
    QVariantList visibleSections() const;
    double resultsHeight() const;
    QString statusText() const;
    QString trimmedQuery() const;

    // The app Return picks: the first that matches, or an empty map.
    Q_INVOKABLE QVariantMap submittedApp() const;

Q_SIGNALS:
    void changed();

private:
    static std::vector<InstalledAppSnapshot> snapshots(const QVariantList& apps);
    std::vector<AppPickerSection> sectionValues() const;
    AppPickerState state() const { return isLoading_ ? AppPickerState::loading : AppPickerState::ready; }
    // The maps of the apps matching the search, in order.
    QVariantList matchingApps() const;

    QVariantList apps_;
    QVariantList sections_;
    bool isLoading_ = false;
    QString searchText_;
};

}  // namespace torvane
