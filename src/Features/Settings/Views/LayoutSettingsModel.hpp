#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "Features/Settings/Views/LayoutActionKeyModel.hpp"
#include "Features/Settings/Views/LayoutAnimationSettingsModel.hpp"
#include "Features/Settings/Views/TidyUpRulesModel.hpp"
#include "Features/Settings/Views/WindowResizeSettingsModel.hpp"
#include "Features/Settings/Views/WorkspaceSettingsModel.hpp"
#include "Foundation/Subscription.hpp"
#include "Settings/SettingsEnumerations.hpp"

namespace torvane {

class SettingsStore;

// The operations of the switching coordinator through which the Layout page changes layout
// features that are running.
struct LayoutSettingsCoordinatorActions {
    // Each stores the value and brings Quick Layout, the Layout Creator and the hot keys into line.
    std::function<void(bool)> updateLayoutEnabled;
    std::function<void(bool)> updateLayoutCreatorEnabled;
    std::function<void(LayoutCreatorFocusBehavior)> updateLayoutCreatorFocusBehavior;
    std::function<void(bool)> updateUsesVimNavigationKeys;
    // Forgets the position of a running shortcut-group cycle (before a shortcut changes).
    std::function<void()> clearPendingShortcutGroupSelection;
    std::function<void()> registerHotkeys;
    std::function<void()> registerModifierOnlyShortcuts;
};

// The Layout page: every layout setting of the active profile with the one operation that writes
// it (a store setter, or a coordinator operation where running features follow), the rows'
// disabled states, the option titles and the value texts. This model holds the master switch, the
// Vim keys and the Quick Layout rows of its own; the action key, the resize rows with their
// previews, the animation, the Workspaces and the Tidy Up rules are sections of their own. None
// keeps state of its own: every value is read from the store when asked. Main thread.
class LayoutSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings scene.")
    Q_PROPERTY(bool isLayoutEnabled READ isLayoutEnabled NOTIFY changed)
    Q_PROPERTY(bool usesVimNavigationKeys READ usesVimNavigationKeys NOTIFY changed)
    Q_PROPERTY(double holdDuration READ holdDuration NOTIFY changed)
    Q_PROPERTY(QString holdDurationText READ holdDurationText NOTIFY changed)
    Q_PROPERTY(int appearance READ appearance NOTIFY changed)
    Q_PROPERTY(int gap READ gap NOTIFY changed)
    Q_PROPERTY(QStringList appearanceOptions READ appearanceOptions CONSTANT)
    Q_PROPERTY(QStringList gapOptions READ gapOptions CONSTANT)
    Q_PROPERTY(LayoutActionKeyModel* actionKey READ actionKey CONSTANT)
    Q_PROPERTY(WindowResizeSettingsModel* windowResize READ windowResize CONSTANT)
    Q_PROPERTY(LayoutAnimationSettingsModel* animation READ animation CONSTANT)
    Q_PROPERTY(WorkspaceSettingsModel* workspaces READ workspaces CONSTANT)
    Q_PROPERTY(TidyUpRulesModel* tidyUp READ tidyUp CONSTANT)

public:
    // The hold stepper's range and step, in seconds.
    static constexpr double holdDurationMinimum = 0.15;
    static constexpr double holdDurationMaximum = 1.5;
    static constexpr double durationStep = 0.05;

    LayoutSettingsModel(SettingsStore& store, LayoutSettingsCoordinatorActions coordinator, QObject* parent = nullptr);

    LayoutActionKeyModel* actionKey() { return &actionKey_; }
    WindowResizeSettingsModel* windowResize() { return &windowResize_; }
    LayoutAnimationSettingsModel* animation() { return &animation_; }
    WorkspaceSettingsModel* workspaces() { return &workspaces_; }
    TidyUpRulesModel* tidyUp() { return &tidyUp_; }

    bool isLayoutEnabled() const;
    bool usesVimNavigationKeys() const;
    double holdDuration() const;
    QString holdDurationText() const;
    // Enumeration values are their position in declaration order, which is also the menus' order.
    int appearance() const;
    int gap() const;
    QStringList appearanceOptions() const;
    QStringList gapOptions() const;

    Q_INVOKABLE void setLayoutEnabled(bool isEnabled);
    Q_INVOKABLE void setUsesVimNavigationKeys(bool usesVimNavigationKeys);
    Q_INVOKABLE void setHoldDuration(double seconds);
    // One step of the stepper (+1 or -1); nothing at the end of the range.
    Q_INVOKABLE void stepHoldDuration(int direction);
    Q_INVOKABLE void setAppearance(int appearance);
    Q_INVOKABLE void setGap(int gap);

Q_SIGNALS:
    void changed();

private:
    SettingsStore& store_;
    LayoutSettingsCoordinatorActions coordinator_;
    LayoutActionKeyModel actionKey_;
    WindowResizeSettingsModel windowResize_;
    LayoutAnimationSettingsModel animation_;
    WorkspaceSettingsModel workspaces_;
    TidyUpRulesModel tidyUp_;
    Subscription settingsSubscription_;
};

}  // namespace torvane
