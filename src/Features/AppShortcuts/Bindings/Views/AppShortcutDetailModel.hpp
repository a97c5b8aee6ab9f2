#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

#include "Features/AppShortcuts/Bindings/AppShortcutDetail.hpp"
#include "Features/AppShortcuts/Bindings/Views/AppShortcutsServices.hpp"
#include "Features/AppShortcuts/Bindings/Views/FinderDestinationSectionModel.hpp"
#include "Foundation/Subscription.hpp"

namespace torvane {

// The detail pane of one app: its shortcut with its marks, its further shortcuts, the
// minimized-window choice, its automation entry points and, for the Finder, the folder
// destinations; recomputed whenever the settings or the registration failures change. Edits go
// through the recorder control's two steps and the store's minimized-window setter. Main thread.
class AppShortcutDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Apps page's model.")
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(bool hasBinding READ hasBinding NOTIFY changed)
    Q_PROPERTY(int keyCode READ keyCode NOTIFY changed)
    Q_PROPERTY(QString keyName READ keyName NOTIFY changed)
    Q_PROPERTY(QString shortcutLayer READ shortcutLayer NOTIFY changed)
    Q_PROPERTY(bool isConflicting READ isConflicting NOTIFY changed)
    Q_PROPERTY(bool hasRegistrationFailure READ hasRegistrationFailure NOTIFY changed)
    Q_PROPERTY(bool canRecord READ canRecord CONSTANT)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QString placeholderTitle READ placeholderTitle CONSTANT)
    Q_PROPERTY(QString helpText READ helpText CONSTANT)
    Q_PROPERTY(QString accessibilityName READ accessibilityName CONSTANT)
    // {"id" (the binding's), "keyCode", "keyName", "shortcutLayer", "isConflicting", "hasRegistrationFailure"}.
    Q_PROPERTY(QVariantList furtherShortcuts READ furtherShortcuts NOTIFY changed)
    Q_PROPERTY(QStringList minimizedWindowPolicyOptions READ minimizedWindowPolicyOptions CONSTANT)
    Q_PROPERTY(int minimizedWindowPolicy READ minimizedWindowPolicy NOTIFY changed)
    Q_PROPERTY(bool isMinimizedWindowPolicyEnabled READ isMinimizedWindowPolicyEnabled NOTIFY changed)
    Q_PROPERTY(QString minimizedWindowFooter READ minimizedWindowFooter NOTIFY changed)
    Q_PROPERTY(bool hasAutomation READ hasAutomation CONSTANT)
    Q_PROPERTY(QString focusURL READ focusURL CONSTANT)
    Q_PROPERTY(QString focusCommand READ focusCommand CONSTANT)
    Q_PROPERTY(bool showsFinderDestinations READ showsFinderDestinations CONSTANT)
    // The Finder's folder destinations; none for other apps.
    Q_PROPERTY(FinderDestinationSectionModel* finderDestinations READ finderDestinations CONSTANT)
    Q_PROPERTY(QVariantMap appShortcutModifiers READ appShortcutModifiers NOTIFY changed)

public:
    AppShortcutDetailModel(const AppShortcutsServices& services, InstalledAppSnapshot app, QObject* parent = nullptr);

    const InstalledAppSnapshot& app() const { return app_; }
    const AppShortcutDetail& detail() const { return detail_; }

    QString appName() const;
    QString icon() const { return icon_; }
    bool hasBinding() const { return detail_.shortcut.has_value(); }
    int keyCode() const;
    QString keyName() const;
    QString shortcutLayer() const;
    bool isConflicting() const { return detail_.shortcut && detail_.shortcut->isConflicting; }
    bool hasRegistrationFailure() const { return detail_.shortcut && detail_.shortcut->hasRegistrationFailure; }
    bool canRecord() const;
    QString placeholder() const;
    QString placeholderTitle() const;
    QString helpText() const;
    QString accessibilityName() const;
    QVariantList furtherShortcuts() const;
    QStringList minimizedWindowPolicyOptions() const;
    int minimizedWindowPolicy() const;
    bool isMinimizedWindowPolicyEnabled() const { return detail_.isMinimizedWindowPolicyEnabled; }
    QString minimizedWindowFooter() const;
    bool hasAutomation() const { return detail_.automationEntryPoints.has_value(); }
    QString focusURL() const;
    QString focusCommand() const;
    bool showsFinderDestinations() const { return detail_.showsFinderDestinations; }
    FinderDestinationSectionModel* finderDestinations() const { return finderDestinations_.get(); }
    QVariantMap appShortcutModifiers() const;

    // The app's shortcut: recorded (a new binding when it has none) or removed.
    Q_INVOKABLE void record(int keyCode, const QString& key, int layer);
    Q_INVOKABLE void remove();
    // One of its further shortcuts, by position.
    Q_INVOKABLE void recordFurther(int index, int keyCode, const QString& key, int layer);
    Q_INVOKABLE void removeFurther(int index);
    // A position in `minimizedWindowPolicyOptions`; nothing without a shortcut.
    Q_INVOKABLE void setMinimizedWindowPolicy(int index);

Q_SIGNALS:
    void changed();

private:
    void refresh();
    AppShortcutRecorderControl control() const;

    const AppShortcutsServices& services_;
    InstalledAppSnapshot app_;
    QString icon_;
    AppShortcutDetail detail_;
    std::vector<Subscription> subscriptions_;
    std::unique_ptr<FinderDestinationSectionModel> finderDestinations_;
};

}  // namespace torvane
