#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

#include "Features/Onboarding/Views/WelcomeAppPickerModel.hpp"
#include "Features/Onboarding/Views/WelcomePracticeIndicatorModel.hpp"
#include "Features/Onboarding/Views/WelcomeShortcutRecorderModel.hpp"
#include "Features/Onboarding/WelcomeAppChoices.hpp"
#include "Features/Onboarding/WelcomeShortcutPracticeModel.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Subscription.hpp"

namespace torvane {

class SettingsStore;

// What the first-shortcut practice uses of the program: the app catalog, the switching hub's
// activity feed and registration pass, and the settings window.
struct WelcomeShortcutPracticeServices {
    // The catalog: its installed apps, whether a rescan of them runs, and the changes of each.
    std::function<std::vector<InstalledAppSnapshot>()> installedApps;
    std::function<bool()> isRescanningInstalledApps;
    std::function<Subscription(std::function<void()>)> observeInstalledApps;
    std::function<Subscription(std::function<void()>)> observeRescan;
    std::function<std::vector<RunningAppSnapshot>()> runningApps;
    // Reads the running apps afresh and forgets the window-cycle memory of apps that quit.
    std::function<void()> refreshRunningApps;
    std::function<void(bool force)> refreshInstalledApplications;
    std::function<Subscription(std::function<void(const AppSwitchCoordinatorActivity&)>)> observeActivity;
    std::function<ShortcutRegistrationOutcome()> registrationOutcome;
    std::function<Subscription(std::function<void()>)> observeRegistrationOutcome;
    std::function<void()> clearPendingShortcutGroupSelection;
    std::function<void()> registerHotkeys;
    // Brings the settings window forward at the welcome.
    std::function<void()> showWelcome;
    std::function<QString(const AppIdentity&)> appIconSource;
    ShortcutNaming naming;
};

// The welcome's first-shortcut page: the user picks an app, records a key for it (stored at once
// as an ordinary app shortcut and registered), then presses it; the hot-key engine's firing, as
// the switching hub reports it, completes the practice. Every value the page shows comes from
// here or from a part's model: the app picker (`picker`), the recorder (`recorder`, set after each
// change) and the try step's listening indicator (`indicator`, likewise); the decisions are the
// practice model's. Main thread.
class WelcomeShortcutPracticePageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the welcome's model.")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QStringList progressTitles READ progressTitles CONSTANT)
    // The step's raw value: 3, past the tiles, once complete.
    Q_PROPERTY(int progressIndex READ progressIndex NOTIFY changed)
    // "chooseApp", "recordKey", "pressShortcut" or "complete": what identifies the card.
    Q_PROPERTY(QString step READ step NOTIFY changed)
    Q_PROPERTY(QString navigationDirection READ navigationDirection NOTIFY changed)
    Q_PROPERTY(QString cardTitle READ cardTitle NOTIFY changed)
    Q_PROPERTY(QString cardText READ cardText NOTIFY changed)
    Q_PROPERTY(bool hasSelectedApp READ hasSelectedApp NOTIFY changed)
    Q_PROPERTY(QString selectedAppId READ selectedAppId NOTIFY changed)
    Q_PROPERTY(QString selectedAppName READ selectedAppName NOTIFY changed)
    Q_PROPERTY(QString selectedAppIcon READ selectedAppIcon NOTIFY changed)
    Q_PROPERTY(WelcomeAppPickerModel* picker READ picker CONSTANT)
    Q_PROPERTY(WelcomeShortcutRecorderModel* recorder READ recorder CONSTANT)
    Q_PROPERTY(WelcomePracticeIndicatorModel* indicator READ indicator CONSTANT)
    Q_PROPERTY(bool isActive READ isActive NOTIFY changed)
    Q_PROPERTY(bool reducesMotion READ reducesMotion WRITE setReducesMotion NOTIFY changed)

public:
    struct Dependencies {
        SettingsStore& store;
        // The settings window comes back on it, 0.65 s after the practice switch.
        Clock& clock;
        WelcomeShortcutPracticeServices services;
        // Told the summary when the practice completes, none when it is withdrawn.
        std::function<void(std::optional<WelcomeAppShortcutSummary>)> onCompletionChange;
    };

    explicit WelcomeShortcutPracticePageModel(Dependencies dependencies, QObject* parent = nullptr);
    ~WelcomeShortcutPracticePageModel() override;
    WelcomeShortcutPracticePageModel(const WelcomeShortcutPracticePageModel&) = delete;
    WelcomeShortcutPracticePageModel& operator=(const WelcomeShortcutPracticePageModel&) = delete;

    QString title() const;
    QString subtitle() const;
    QStringList progressTitles() const;
    int progressIndex() const { return static_cast<int>(practice_.step); }
    QString step() const;
    QString navigationDirection() const;
    QString cardTitle() const;
    QString cardText() const;
    bool hasSelectedApp() const { return facts().selectedApp.has_value(); }
    QString selectedAppId() const;
    QString selectedAppName() const;
    QString selectedAppIcon() const;
    WelcomeAppPickerModel* picker() const { return picker_; }
    WelcomeShortcutRecorderModel* recorder() const { return recorder_; }
    WelcomePracticeIndicatorModel* indicator() const { return indicator_; }
    bool isActive() const { return isActive_; }
    bool reducesMotion() const { return reducesMotion_; }
    void setReducesMotion(bool reducesMotion);

    const WelcomeShortcutPracticeModel& practice() const { return practice_; }
    WelcomeShortcutPracticeFacts facts() const;

    // A new page came on screen: it starts complete with an earlier summary, else at the app choice.
    void begin(const std::optional<WelcomeAppShortcutSummary>& initialSummary);
    // The page became the welcome's current page, or stopped being it.
    void setActive(bool isActive);
    // The program is stopping: nothing is followed any more and the window is not brought back.
    void shutDown();

    // The picker chose the app of that identity key.
    Q_INVOKABLE void chooseApp(const QString& appId);
    // The recorder took a key for the chosen app, on a layer (0 base, 1 second).
    Q_INVOKABLE void recordShortcut(int keyCode, const QString& key, int layer);
    // A done tile was chosen.
    Q_INVOKABLE void selectCompletedStep(int index);

Q_SIGNALS:
    void changed();
    // The practice shortcut brought its app forward: the welcome hands the keyboard to its default
    // action (Continue), since the control that had it is gone with the step.
    void succeeded();

private:
    WelcomeShortcutPracticeSources sources() const;
    WelcomeShortcutPracticeCard card() const { return welcomeShortcutPracticeCard(practice_, facts()); }
    // Sets the recorder's and the indicator's models from the practice, then says `changed`.
    void publish();
    void handle(const AppSwitchCoordinatorActivity& activity);
    // Rebuilds the picker's lists and checks that the chosen app is still there.
    void rebuildAppChoices();
    void apply(const WelcomeShortcutPracticeEffects& effects);

    Dependencies dependencies_;
    WelcomeShortcutPracticeModel practice_;
    bool isActive_ = false;
    bool reducesMotion_ = false;
    // The settings window's returns still to come.
    std::vector<TimerId> settingsReturns_;
    std::vector<Subscription> subscriptions_;
    WelcomeAppPickerModel* picker_;
    WelcomeShortcutRecorderModel* recorder_;
    WelcomePracticeIndicatorModel* indicator_;
};

}  // namespace torvane
