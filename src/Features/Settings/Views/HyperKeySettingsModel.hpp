#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <vector>

#include "Foundation/Subscription.hpp"
#include "Platform/Hotkeys/HyperKeySetupControls.hpp"
#include "Settings/ShortcutNaming.hpp"

namespace torvane {

// The Hyper key rows of the General page, which the welcome's Hyper page shows as well: who maps
// the Hyper key, the physical key (with a note while the key needs the user), whether app
// shortcuts include Shift and the second shortcut layer. Main thread.
class HyperKeySettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the General page's model.")
    Q_PROPERTY(QStringList authorityOptions READ authorityOptions CONSTANT)
    Q_PROPERTY(int authority READ authority NOTIFY changed)
    Q_PROPERTY(bool usesInternalHyperKey READ usesInternalHyperKey NOTIFY changed)
    Q_PROPERTY(QStringList physicalKeyOptions READ physicalKeyOptions CONSTANT)
    Q_PROPERTY(int physicalKey READ physicalKey NOTIFY changed)
    Q_PROPERTY(QString physicalKeyNote READ physicalKeyNote NOTIFY changed)
    Q_PROPERTY(bool appShortcutsIncludeShift READ appShortcutsIncludeShift NOTIFY changed)
    Q_PROPERTY(QString appShortcutsIncludeShiftDescription READ appShortcutsIncludeShiftDescription CONSTANT)
    Q_PROPERTY(bool isSecondLayerEnabled READ isSecondLayerEnabled NOTIFY changed)
    Q_PROPERTY(QString secondLayerDescription READ secondLayerDescription NOTIFY changed)
    Q_PROPERTY(bool secondLayerDescriptionIsWarning READ secondLayerDescriptionIsWarning NOTIFY changed)

public:
    // `naming` is how the rows write the Hyper chords (the desktop's choice).
    HyperKeySettingsModel(HyperKeySetupControls::Dependencies dependencies, ShortcutNaming naming, QObject* parent = nullptr);

    QStringList authorityOptions() const;
    int authority() const;
    bool usesInternalHyperKey() const;
    QStringList physicalKeyOptions() const;
    int physicalKey() const;
    QString physicalKeyNote() const;
    bool appShortcutsIncludeShift() const;
    QString appShortcutsIncludeShiftDescription() const;
    bool isSecondLayerEnabled() const;
    QString secondLayerDescription() const;
    bool secondLayerDescriptionIsWarning() const;

    Q_INVOKABLE void selectAuthority(int index);
    Q_INVOKABLE void selectPhysicalKey(int index);
    Q_INVOKABLE void setAppShortcutsIncludeShift(bool includesShift);
    Q_INVOKABLE void setSecondLayerEnabled(bool isEnabled);

Q_SIGNALS:
    void changed();

private:
    const AppSettings& settings() const;

    SettingsStore& store_;
    CapsLockHyperKeyController& controller_;
    ShortcutNaming naming_;
    HyperKeySetupControls controls_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace torvane
