#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Features/CommandAPI/AutomationActionDraft.hpp"
#include "Features/CommandAPI/CommandLineInstallStatus.hpp"
#include "Foundation/Subscription.hpp"
#include "Settings/AppIdentity.hpp"

namespace torvane {

class ApplicationCatalog;
class SettingsStore;

// The program's services the Automation page reads, handed in by the settings scene.
struct AutomationSettingsServices {
    SettingsStore& store;
    ApplicationCatalog& catalog;
    std::function<void(bool force)> refreshInstalledApplications;
    // The running build's bundle identifier: its URL scheme and command-line tool name.
    std::optional<std::string> bundleIdentifier;
    CommandLineInstallLocations commandLineLocations;
    // An app's icon as an image source.
    std::function<QString(const AppIdentity&)> appIconSource;
    // Replaces every live input when given (previews and tests).
    std::optional<AutomationSettingsSource> sourceOverride;
};

// The Automation page: composes one command of the command interface as a draft and offers it as
// a URL action and a terminal command, above the command-line tool's section. The draft is the
// page's own and never saved; its app, Finder destination and profile follow the current lists.
// Main thread.
class AutomationSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings scene.")
    Q_PROPERTY(QStringList actionTitles READ actionTitles CONSTANT)
    Q_PROPERTY(int actionIndex READ actionIndex WRITE setActionIndex NOTIFY draftChanged)
    // The rows the action shows: "app", "finderDestination", "profile", "resizeDirection", "steps",
    // "placementRecipe", "historyDirection", "shortcutTarget", "shortcutKey".
    Q_PROPERTY(QStringList rows READ rows NOTIFY draftChanged)
    Q_PROPERTY(QVariantList apps READ apps NOTIFY inputsChanged)
    Q_PROPERTY(bool isLoadingApps READ isLoadingApps NOTIFY inputsChanged)
    Q_PROPERTY(QString selectedAppId READ selectedAppId NOTIFY draftChanged)
    Q_PROPERTY(QString selectedAppName READ selectedAppName NOTIFY draftChanged)
    Q_PROPERTY(QString selectedAppIcon READ selectedAppIcon NOTIFY draftChanged)
    Q_PROPERTY(QStringList destinationTitles READ destinationTitles NOTIFY inputsChanged)
    Q_PROPERTY(int destinationIndex READ destinationIndex NOTIFY draftChanged)
    Q_PROPERTY(QStringList profileTitles READ profileTitles NOTIFY inputsChanged)
    Q_PROPERTY(int profileIndex READ profileIndex NOTIFY draftChanged)
    Q_PROPERTY(int resizeDirectionIndex READ resizeDirectionIndex NOTIFY draftChanged)
    Q_PROPERTY(int stepCount READ stepCount NOTIFY draftChanged)
    Q_PROPERTY(int historyDirectionIndex READ historyDirectionIndex NOTIFY draftChanged)
    Q_PROPERTY(int shortcutTargetIndex READ shortcutTargetIndex NOTIFY draftChanged)
    Q_PROPERTY(QStringList shortcutKeyNames READ shortcutKeyNames CONSTANT)
    Q_PROPERTY(int shortcutKeyIndex READ shortcutKeyIndex NOTIFY draftChanged)
    // {"title", "rowTitle", "choices", "selectedIndex", "canRemove"} per step.
    Q_PROPERTY(QVariantList recipeSteps READ recipeSteps NOTIFY draftChanged)
    Q_PROPERTY(bool canAddStep READ canAddStep NOTIFY draftChanged)
    Q_PROPERTY(bool hasEntryPoints READ hasEntryPoints NOTIFY draftChanged)
    Q_PROPERTY(QString urlText READ urlText NOTIFY draftChanged)
    Q_PROPERTY(QString commandText READ commandText NOTIFY draftChanged)
    Q_PROPERTY(QString commandLineTitle READ commandLineTitle NOTIFY commandLineChanged)
    Q_PROPERTY(QString commandLineDetail READ commandLineDetail NOTIFY commandLineChanged)
    Q_PROPERTY(QString commandLineSymbol READ commandLineSymbol NOTIFY commandLineChanged)
    // "success", "secondary" or "warning".
    Q_PROPERTY(QString commandLineTone READ commandLineTone NOTIFY commandLineChanged)
    Q_PROPERTY(QString commandLineButtonTitle READ commandLineButtonTitle NOTIFY commandLineChanged)
    Q_PROPERTY(bool isCommandLineButtonEnabled READ isCommandLineButtonEnabled NOTIFY commandLineChanged)
    Q_PROPERTY(QString commandLineMessage READ commandLineMessage NOTIFY commandLineChanged)

public:
    explicit AutomationSettingsModel(AutomationSettingsServices services, AutomationActionDraft draft = {},
                                     QObject* parent = nullptr);

    const AutomationActionDraft& draft() const { return draft_; }

    QStringList actionTitles() const;
    int actionIndex() const;
    void setActionIndex(int index);
    QStringList rows() const;
    QVariantList apps() const;
    bool isLoadingApps() const;
    QString selectedAppId() const;
    QString selectedAppName() const;
    QString selectedAppIcon() const;
    QStringList destinationTitles() const;
    int destinationIndex() const;
    QStringList profileTitles() const;
    int profileIndex() const;
    int resizeDirectionIndex() const;
    int stepCount() const { return static_cast<int>(draft_.stepCount); }
    int historyDirectionIndex() const;
    int shortcutTargetIndex() const;
    QStringList shortcutKeyNames() const;
    int shortcutKeyIndex() const;
    QVariantList recipeSteps() const;
    bool canAddStep() const;
    bool hasEntryPoints() const;
    QString urlText() const;
    QString commandText() const;
    QString commandLineTitle() const;
    QString commandLineDetail() const;
    QString commandLineSymbol() const;
    QString commandLineTone() const;
    QString commandLineButtonTitle() const;
    bool isCommandLineButtonEnabled() const;
    QString commandLineMessage() const { return commandLineMessage_; }

    // The page came on screen: the installed apps are rescanned when due, the draft reconciled and
    // the command-line tool's state read again.
    Q_INVOKABLE void pageShown();
    Q_INVOKABLE void pageHidden();
    Q_INVOKABLE void selectApp(const QString& appID);
    // The app picker's retry: a forced rescan.
    Q_INVOKABLE void retryApps();
    Q_INVOKABLE void setDestinationIndex(int index);
    Q_INVOKABLE void setProfileIndex(int index);
    Q_INVOKABLE void setResizeDirectionIndex(int index);
    // Kept within 1 to 10.
    Q_INVOKABLE void setStepCount(int count);
    Q_INVOKABLE void setHistoryDirectionIndex(int index);
    Q_INVOKABLE void setShortcutTargetIndex(int index);
    Q_INVOKABLE void setShortcutKeyIndex(int index);
    // The recipe editor: a step chosen from its menu, a step added or removed.
    Q_INVOKABLE void chooseStep(int index, int choice);
    Q_INVOKABLE void addStep();
    Q_INVOKABLE void removeStep(int index);
    Q_INVOKABLE void installCommandLineTool();

Q_SIGNALS:
    void draftChanged();
    void inputsChanged();
    void commandLineChanged();

private:
    std::vector<InstalledAppSnapshot> sortedApps() const;
    std::vector<DestinationBinding> destinations() const;
    std::vector<SettingsProfileSummary> profiles() const;
    std::optional<std::string> scheme() const;
    std::string commandName() const;
    std::optional<AutomationEntryPointPair> entryPoints() const;
    void reconcile();
    // Reconciles when one of the watched lists (app identity keys, destination ids, profile ids)
    // changed since it was last seen.
    void inputsUpdated();
    void draftEdited();

    AutomationSettingsServices services_;
    AutomationActionDraft draft_;
    bool isShown_ = false;
    std::vector<std::string> watchedAppKeys_;
    std::vector<Uuid> watchedDestinationIDs_;
    std::vector<std::string> watchedProfileIDs_;
    CommandLineInstallStatus commandLineStatus_;
    QString commandLineMessage_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace torvane
