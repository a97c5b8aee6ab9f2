#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

#include "Features/Settings/Views/HyperKeySettingsModel.hpp"
#include "Features/Settings/Views/PresenceSettingsModel.hpp"
#include "Foundation/Subscription.hpp"
#include "Platform/Accessibility/AccessibilityPermissionDependency.hpp"
#include "Platform/Hotkeys/HyperKeySetupControls.hpp"
#include "Settings/Telemetry/TelemetrySignal.hpp"

namespace torvane {

class LaunchAtLoginController;

// The General page: the Hyper key rows (with the Accessibility prompt while the built-in key waits
// for it) and the history taps, launch at login, the taskbar icon and telemetry, the three
// switching choices and the two focus aids. The Hyper key rows and the start-up and presence rows
// are sections of their own; this model holds the rest and reads the page's services again as it
// comes on screen. Main thread.
class GeneralSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings pages' model.")
    Q_PROPERTY(HyperKeySettingsModel* hyperKey READ hyperKey CONSTANT)
    Q_PROPERTY(PresenceSettingsModel* presence READ presence CONSTANT)
    Q_PROPERTY(QStringList historyOptions READ historyOptions CONSTANT)
    Q_PROPERTY(int historyMode READ historyMode NOTIFY changed)
    Q_PROPERTY(QString historyDescription READ historyDescription NOTIFY changed)
    // The status explanation while the built-in key waits for Accessibility; "" otherwise.
    Q_PROPERTY(QString hyperPermissionFooter READ hyperPermissionFooter NOTIFY changed)
    Q_PROPERTY(QStringList appSwitchingOptions READ appSwitchingOptions CONSTANT)
    Q_PROPERTY(int appSwitching READ appSwitching NOTIFY changed)
    Q_PROPERTY(QStringList windowSwitchingOptions READ windowSwitchingOptions CONSTANT)
    Q_PROPERTY(int windowSwitching READ windowSwitching NOTIFY changed)
    Q_PROPERTY(QStringList temporaryShortcutOptions READ temporaryShortcutOptions CONSTANT)
    Q_PROPERTY(int temporaryShortcuts READ temporaryShortcuts NOTIFY changed)
    Q_PROPERTY(bool showsFocusedWindowFlash READ showsFocusedWindowFlash NOTIFY changed)
    Q_PROPERTY(bool movesReopenedWindowsToPointerDisplay READ movesReopenedWindowsToPointerDisplay NOTIFY changed)

public:
    struct Dependencies {
        HyperKeySetupControls::Dependencies hyperKey;
        LaunchAtLoginController& launchAtLogin;
        AccessibilityPermissionDependency permission;
        std::function<void(bool)> applyDockIconVisibility;
        std::function<void()> refreshExternalShortcutTools;
        std::function<void(TelemetrySignal)> recordSignal;
        // How the page writes the Hyper chords (the desktop's choice).
        ShortcutNaming shortcutNaming{};
    };

    explicit GeneralSettingsModel(Dependencies dependencies, QObject* parent = nullptr);

    HyperKeySettingsModel* hyperKey() { return &hyperKey_; }
    PresenceSettingsModel* presence() { return &presence_; }

    QStringList historyOptions() const;
    int historyMode() const;
    QString historyDescription() const;
    QString hyperPermissionFooter() const;
    QStringList appSwitchingOptions() const;
    int appSwitching() const;
    QStringList windowSwitchingOptions() const;
    int windowSwitching() const;
    QStringList temporaryShortcutOptions() const;
    int temporaryShortcuts() const;
    bool showsFocusedWindowFlash() const;
    bool movesReopenedWindowsToPointerDisplay() const;

    // The page came on screen: login item, Hyper key and other keyboard tools are read again.
    Q_INVOKABLE void pageShown();
    Q_INVOKABLE void selectHistoryMode(int index);
    Q_INVOKABLE void requestAccessibility();
    Q_INVOKABLE void openAccessibilitySettings();
    Q_INVOKABLE void selectAppSwitching(int index);
    Q_INVOKABLE void selectWindowSwitching(int index);
    Q_INVOKABLE void selectTemporaryShortcuts(int index);
    Q_INVOKABLE void setShowsFocusedWindowFlash(bool shows);
    Q_INVOKABLE void setMovesReopenedWindowsToPointerDisplay(bool moves);

Q_SIGNALS:
    void changed();

private:
    const AppSettings& settings() const;
    void recordPermissionAction(const char* action);

    Dependencies dependencies_;
    HyperKeySettingsModel hyperKey_;
    PresenceSettingsModel presence_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace torvane
