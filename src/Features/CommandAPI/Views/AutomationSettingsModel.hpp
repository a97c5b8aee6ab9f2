#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <string>
#include <vector>

#include "Features/CommandAPI/AutomationActionDraft.hpp"
#include "Features/CommandAPI/Views/AutomationAppPickerModel.hpp"
#include "Features/CommandAPI/Views/AutomationEntryPointsModel.hpp"
#include "Features/CommandAPI/Views/AutomationSettingsInputs.hpp"
#include "Features/CommandAPI/Views/CommandLineInstallModel.hpp"
#include "Features/CommandAPI/Views/PlacementRecipeEditorModel.hpp"
#include "Foundation/Subscription.hpp"

namespace torvane {

// The Automation page: composes one command of the command interface as a draft and offers it as
// a URL action and a terminal command, above the command-line tool's section. The draft is the
// page's own and never saved; its app, Finder destination and profile follow the current lists.
// This model holds the draft, the action's menus and what keeps the draft in line with the lists;
// the app picker, the recipe editor, the entry points and the command-line tool are sections of
// their own over the same draft. Main thread.
class AutomationSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings scene.")
    Q_PROPERTY(QStringList actionTitles READ actionTitles CONSTANT)
    Q_PROPERTY(int actionIndex READ actionIndex WRITE setActionIndex NOTIFY draftChanged)
    // The rows the action shows: "app", "finderDestination", "profile", "resizeDirection", "steps",
    // "placementRecipe", "historyDirection", "shortcutTarget", "shortcutKey".
    Q_PROPERTY(QStringList rows READ rows NOTIFY draftChanged)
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
    Q_PROPERTY(AutomationAppPickerModel* appPicker READ appPicker CONSTANT)
    Q_PROPERTY(PlacementRecipeEditorModel* recipe READ recipe CONSTANT)
    Q_PROPERTY(AutomationEntryPointsModel* entryPoints READ entryPoints CONSTANT)
    Q_PROPERTY(CommandLineInstallModel* commandLine READ commandLine CONSTANT)

public:
    explicit AutomationSettingsModel(AutomationSettingsServices services, AutomationActionDraft draft = {},
                                     QObject* parent = nullptr);

    const AutomationActionDraft& draft() const { return draft_; }
    AutomationAppPickerModel* appPicker() { return &appPicker_; }
    PlacementRecipeEditorModel* recipe() { return &recipe_; }
    AutomationEntryPointsModel* entryPoints() { return &entryPoints_; }
    CommandLineInstallModel* commandLine() { return &commandLine_; }

    QStringList actionTitles() const;
    int actionIndex() const;
    void setActionIndex(int index);
    QStringList rows() const;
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

    // The page came on screen: the installed apps are rescanned when due, the draft reconciled and
    // the command-line tool's state read again.
    Q_INVOKABLE void pageShown();
    Q_INVOKABLE void pageHidden();
    Q_INVOKABLE void setDestinationIndex(int index);
    Q_INVOKABLE void setProfileIndex(int index);
    Q_INVOKABLE void setResizeDirectionIndex(int index);
    // Kept within 1 to 10.
    Q_INVOKABLE void setStepCount(int count);
    Q_INVOKABLE void setHistoryDirectionIndex(int index);
    Q_INVOKABLE void setShortcutTargetIndex(int index);
    Q_INVOKABLE void setShortcutKeyIndex(int index);

Q_SIGNALS:
    void draftChanged();
    void inputsChanged();

private:
    void reconcile();
    // Reconciles when one of the watched lists (app identity keys, destination ids, profile ids)
    // changed since it was last seen.
    void inputsUpdated();
    void draftEdited();

    AutomationSettingsInputs inputs_;
    AutomationActionDraft draft_;
    bool isShown_ = false;
    std::vector<std::string> watchedAppKeys_;
    std::vector<Uuid> watchedDestinationIDs_;
    std::vector<std::string> watchedProfileIDs_;
    // The sections over the draft; declared after it, which they hold by reference.
    AutomationAppPickerModel appPicker_;
    PlacementRecipeEditorModel recipe_;
    AutomationEntryPointsModel entryPoints_;
    CommandLineInstallModel commandLine_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace torvane
