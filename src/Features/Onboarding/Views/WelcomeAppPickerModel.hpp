#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <string>
#include <vector>

#include "Features/Onboarding/WelcomeAppChoices.hpp"

namespace torvane {

// The first-shortcut page's app picker: its searchable apps and its two sections ("Open now",
// "Suggested"), whether the catalog is still being read, whether the picker is open, and its retry.
// The lists are rebuilt when the page asks (`rebuild`); the catalog they came from is remembered so
// the page can tell a changed catalog from a rescan starting or ending. Main thread.
class WelcomeAppPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the first-shortcut page's model.")
    // Apps as maps {"id", "name", "bundleIdentifier", "icon"}, sections {"id", "title", "apps"}.
    Q_PROPERTY(QVariantList apps READ apps NOTIFY changed)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isPresented READ isPresented WRITE setPresented NOTIFY changed)

public:
    // The catalog's installed apps and rescan, the running apps and the apps' icons.
    struct Services {
        std::function<std::vector<InstalledAppSnapshot>()> installedApps;
        std::function<bool()> isRescanningInstalledApps;
        std::function<std::vector<RunningAppSnapshot>()> runningApps;
        std::function<void(bool force)> refreshInstalledApplications;
        std::function<QString(const AppIdentity&)> appIconSource;
    };

    explicit WelcomeAppPickerModel(Services services, QObject* parent = nullptr);

    QVariantList apps() const { return apps_; }
    QVariantList sections() const { return sections_; }
    // A rescan runs and no app is known yet.
    bool isLoading() const;
    bool isPresented() const { return isPresented_; }
    void setPresented(bool isPresented);

    // The catalog's apps now; none without a catalog.
    std::vector<InstalledAppSnapshot> installedApps() const;
    bool isRescanning() const;
    // Whether the catalog holds other apps than the lists were built from.
    bool catalogDiffersFromLists() const;
    // Builds the lists afresh from the catalog and the running apps; returns the catalog's apps.
    std::vector<InstalledAppSnapshot> rebuild();
    // The catalog's rescan started or ended: the loading state may differ.
    void catalogStateChanged() { Q_EMIT changed(); }

    // The picker's retry: a full rescan of the installed apps.
    Q_INVOKABLE void retryAppList();

Q_SIGNALS:
    void changed();

private:
    QVariantMap appMap(const InstalledAppSnapshot& app) const;

    Services services_;
    QVariantList apps_;
    QVariantList sections_;
    // The identity keys of the installed apps the lists were built from.
    std::vector<std::string> installedAppKeys_;
    bool isPresented_ = false;
};

}  // namespace torvane
