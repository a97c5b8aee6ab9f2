#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

#include "Features/Settings/AdvancedSettingsActions.hpp"
#include "Foundation/Subscription.hpp"

namespace torvane {

// The Advanced page: precise focusing, the replay switch, the settings file's status line with
// reveal, validate and reload, and the two resets. Main thread.
class AdvancedSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings pages' model.")
    Q_PROPERTY(bool usesPreciseWindowFocus READ usesPreciseWindowFocus NOTIFY changed)
    Q_PROPERTY(bool isShortcutReplayEnabled READ isShortcutReplayEnabled NOTIFY changed)
    // "valid", "missing" or "invalid".
    Q_PROPERTY(QString validationStatus READ validationStatus NOTIFY validationChanged)
    Q_PROPERTY(QString validationMessage READ validationMessage NOTIFY validationChanged)

public:
    using Dependencies = AdvancedSettingsActions::Dependencies;

    explicit AdvancedSettingsModel(Dependencies dependencies, QObject* parent = nullptr);

    bool usesPreciseWindowFocus() const;
    bool isShortcutReplayEnabled() const;
    QString validationStatus() const;
    QString validationMessage() const { return QString::fromStdString(validation_.message); }

    Q_INVOKABLE void setUsesPreciseWindowFocus(bool usesPreciseFocus) { actions_.setUsesPreciseWindowFocus(usesPreciseFocus); }
    Q_INVOKABLE void setShortcutReplayEnabled(bool isEnabled) { actions_.setShortcutReplayEnabled(isEnabled); }
    // The page came on screen: the file is checked at once.
    Q_INVOKABLE void pageShown() { validate(); }
    Q_INVOKABLE void reveal() { actions_.reveal(); }
    Q_INVOKABLE void validate();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void restartOnboarding() { actions_.restartOnboarding(); }
    Q_INVOKABLE void resetDefaults() { actions_.resetDefaults(); }

Q_SIGNALS:
    void changed();
    void validationChanged();

private:
    void setValidation(SettingsFileValidation validation);

    SettingsStore& store_;
    AdvancedSettingsActions actions_;
    SettingsFileValidation validation_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace torvane
