#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

#include "Foundation/Subscription.hpp"
#include "Settings/Layout/LayoutActionKeySelection.hpp"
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
// disabled states, the option titles, the value texts and the two menus' previews. It keeps no
// state of its own: every value is read from the store when asked. Main thread.
class LayoutSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings scene.")
    Q_PROPERTY(bool isLayoutEnabled READ isLayoutEnabled NOTIFY changed)
    Q_PROPERTY(bool isLayoutCreatorEnabled READ isLayoutCreatorEnabled NOTIFY changed)
    Q_PROPERTY(int layoutCreatorFocusBehavior READ layoutCreatorFocusBehavior NOTIFY changed)
    Q_PROPERTY(bool usesVimNavigationKeys READ usesVimNavigationKeys NOTIFY changed)
    Q_PROPERTY(QString layoutActionKeyLabel READ layoutActionKeyLabel NOTIFY changed)
    Q_PROPERTY(int layoutActionKeyCode READ layoutActionKeyCode NOTIFY changed)
    Q_PROPERTY(QString defaultLayoutActionKeyName READ defaultLayoutActionKeyName NOTIFY changed)
    Q_PROPERTY(bool isLayoutActionKeyConflicting READ isLayoutActionKeyConflicting NOTIFY changed)
    Q_PROPERTY(double holdDuration READ holdDuration NOTIFY changed)
    Q_PROPERTY(QString holdDurationText READ holdDurationText NOTIFY changed)
    Q_PROPERTY(int appearance READ appearance NOTIFY changed)
    Q_PROPERTY(int windowResizeGridDensity READ windowResizeGridDensity NOTIFY changed)
    Q_PROPERTY(int windowResizeEdgeBehavior READ windowResizeEdgeBehavior NOTIFY changed)
    Q_PROPERTY(bool animatesPlacement READ animatesPlacement NOTIFY changed)
    Q_PROPERTY(double animationDuration READ animationDuration NOTIFY changed)
    Q_PROPERTY(QString animationDurationText READ animationDurationText NOTIFY changed)
    Q_PROPERTY(int gap READ gap NOTIFY changed)
    Q_PROPERTY(QVariantList tidyUpRules READ tidyUpRules NOTIFY changed)
    Q_PROPERTY(bool isAnimationDurationEnabled READ isAnimationDurationEnabled NOTIFY changed)
    Q_PROPERTY(bool isFocusBehaviorEnabled READ isFocusBehaviorEnabled NOTIFY changed)
    Q_PROPERTY(QStringList appearanceOptions READ appearanceOptions CONSTANT)
    Q_PROPERTY(QStringList focusBehaviorOptions READ focusBehaviorOptions CONSTANT)
    Q_PROPERTY(QStringList gapOptions READ gapOptions CONSTANT)
    Q_PROPERTY(QStringList edgeBehaviorOptions READ edgeBehaviorOptions CONSTANT)
    Q_PROPERTY(QStringList gridDensityOptions READ gridDensityOptions CONSTANT)
    Q_PROPERTY(QRectF edgePreviewScreen READ edgePreviewScreen CONSTANT)
    Q_PROPERTY(QRectF edgePreviewBefore READ edgePreviewBefore CONSTANT)
    Q_PROPERTY(QRectF edgePreviewAfter READ edgePreviewAfter NOTIFY changed)
    Q_PROPERTY(int gridPreviewCellsPerSide READ gridPreviewCellsPerSide NOTIFY changed)
    Q_PROPERTY(QRectF gridPreviewWindow READ gridPreviewWindow NOTIFY changed)
    Q_PROPERTY(QString gridPreviewBadgeText READ gridPreviewBadgeText NOTIFY changed)

public:
    // The previews' size in points.
    static constexpr double previewWidth = 176;
    static constexpr double previewHeight = 88;
    // The steppers' ranges and step, in seconds.
    static constexpr double holdDurationMinimum = 0.15;
    static constexpr double holdDurationMaximum = 1.5;
    static constexpr double animationDurationMinimum = 0.1;
    static constexpr double animationDurationMaximum = 0.5;
    static constexpr double durationStep = 0.05;

    LayoutSettingsModel(SettingsStore& store, LayoutSettingsCoordinatorActions coordinator, QObject* parent = nullptr);

    bool isLayoutEnabled() const;
    bool isLayoutCreatorEnabled() const;
    // Enumeration values are their position in declaration order, which is also the menus' order.
    int layoutCreatorFocusBehavior() const;
    bool usesVimNavigationKeys() const;
    // The custom key's label ("K"), or "" while the action key is Shift.
    QString layoutActionKeyLabel() const;
    // The custom key's code, or -1 while the action key is Shift.
    int layoutActionKeyCode() const;
    QString defaultLayoutActionKeyName() const;
    bool isLayoutActionKeyConflicting() const;
    double holdDuration() const;
    QString holdDurationText() const;
    int appearance() const;
    int windowResizeGridDensity() const;
    int windowResizeEdgeBehavior() const;
    bool animatesPlacement() const;
    double animationDuration() const;
    QString animationDurationText() const;
    int gap() const;
    // One entry per rule, in rule order: {"rule", "title", "infoButtonLabel", "explanation", "isOn"}.
    QVariantList tidyUpRules() const;
    // The rows that are off on their own while the layout features are on.
    bool isAnimationDurationEnabled() const;
    bool isFocusBehaviorEnabled() const;
    QStringList appearanceOptions() const;
    QStringList focusBehaviorOptions() const;
    QStringList gapOptions() const;
    QStringList edgeBehaviorOptions() const;
    QStringList gridDensityOptions() const;
    QRectF edgePreviewScreen() const;
    QRectF edgePreviewBefore() const;
    QRectF edgePreviewAfter() const;
    int gridPreviewCellsPerSide() const;
    QRectF gridPreviewWindow() const;
    QString gridPreviewBadgeText() const;

    Q_INVOKABLE void setLayoutEnabled(bool isEnabled);
    Q_INVOKABLE void setLayoutCreatorEnabled(bool isEnabled);
    Q_INVOKABLE void setLayoutCreatorFocusBehavior(int behavior);
    Q_INVOKABLE void setUsesVimNavigationKeys(bool usesVimNavigationKeys);
    // The recorder's key becomes the custom action key; `resetLayoutActionKey` goes back to Shift.
    Q_INVOKABLE void setCustomLayoutActionKey(int keyCode, const QString& key);
    Q_INVOKABLE void resetLayoutActionKey();
    Q_INVOKABLE void setHoldDuration(double seconds);
    // One step of the stepper (+1 or -1); nothing at the end of the range.
    Q_INVOKABLE void stepHoldDuration(int direction);
    Q_INVOKABLE void setAppearance(int appearance);
    Q_INVOKABLE void setWindowResizeGridDensity(int density);
    Q_INVOKABLE void setWindowResizeEdgeBehavior(int behavior);
    Q_INVOKABLE void setAnimatesPlacement(bool animates);
    Q_INVOKABLE void setAnimationDuration(double seconds);
    Q_INVOKABLE void stepAnimationDuration(int direction);
    Q_INVOKABLE void setGap(int gap);
    Q_INVOKABLE void setTidyUpRule(int rule, bool isOn);

Q_SIGNALS:
    void changed();

private:
    // The action key write: the settings changed as a whole, saved, recorded, hot keys registered.
    void writeLayoutActionKey(const LayoutActionKeySelection& selection);

    SettingsStore& store_;
    LayoutSettingsCoordinatorActions coordinator_;
    Subscription settingsSubscription_;
};

}  // namespace torvane
