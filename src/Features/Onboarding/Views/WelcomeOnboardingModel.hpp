#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

#include "Features/Onboarding/Views/WelcomeAccessibilityPermissionModel.hpp"
#include "Features/Onboarding/Views/WelcomeHyperSetupModel.hpp"
#include "Features/Onboarding/Views/WelcomeIntroModel.hpp"
#include "Features/Onboarding/Views/WelcomeOnboardingAppearanceModel.hpp"
#include "Features/Onboarding/Views/WelcomeOnboardingBottomBarModel.hpp"
#include "Features/Onboarding/Views/WelcomeOnboardingHeaderModel.hpp"
#include "Features/Onboarding/Views/WelcomeQuickLayoutPracticePageModel.hpp"
#include "Features/Onboarding/Views/WelcomeReadyPageModel.hpp"
#include "Features/Onboarding/Views/WelcomeShortcutPracticePageModel.hpp"
#include "Features/Onboarding/WelcomeOnboardingFlow.hpp"
#include "Features/Onboarding/WelcomeOnboardingJourney.hpp"
#include "Features/Settings/SettingsRouter.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Subscription.hpp"
#include "Platform/Accessibility/AccessibilityPermissionDependency.hpp"
#include "Platform/Hotkeys/CapsLockHyperKeyStatus.hpp"
#include "Settings/Telemetry/TelemetrySignal.hpp"

namespace torvane {

class SettingsStore;

// The welcome as the settings window shows it until onboarding is completed: the journey through
// the five pages, the header's indicator and "Finish later", the bottom bar, the page transition
// and the refresh of the permission and the Hyper key while a page shows. Every value the views
// show comes from here or from a section's model it sets after each change (`header`, `bottomBar`,
// `appearance`, `ready`, `permission`, and the pages' own); the decisions are the journey's and the
// flow's. Main thread.
//
// The Quick Layout practice is made while the windows page shows with the permission granted and
// dropped otherwise. The practices work on the program's own focused window as the desktop reports
// it (`App/WelcomePracticeWindow`); while one shows, switching lets Quick Layout place the program's
// own window (`setTargetsOwnFrontWindow`). On the simulated desktop the settings window stands as a
// window of the program's app (`App/SimulatedSettingsWindow`), so the practice runs there as on X11.
// When the container's stop begins (`observeStopping`) the welcome lets go of the Hyper key for good.
class WelcomeOnboardingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings scene.")
    // The page shown: "intro", "hyperSetup", "firstShortcut", "windows" or "ready".
    Q_PROPERTY(QString page READ page NOTIFY changed)
    Q_PROPERTY(int pageIndex READ pageIndex NOTIFY changed)
    Q_PROPERTY(bool isHyperKeyReady READ isHyperKeyReady NOTIFY changed)
    Q_PROPERTY(bool isShown READ isShown NOTIFY changed)
    Q_PROPERTY(WelcomeOnboardingHeaderModel* header READ header CONSTANT)
    Q_PROPERTY(WelcomeOnboardingBottomBarModel* bottomBar READ bottomBar CONSTANT)
    Q_PROPERTY(WelcomeOnboardingAppearanceModel* appearance READ appearance CONSTANT)
    Q_PROPERTY(WelcomeAccessibilityPermissionModel* permission READ permission CONSTANT)
    Q_PROPERTY(WelcomeIntroModel* intro READ intro CONSTANT)
    Q_PROPERTY(WelcomeHyperSetupModel* hyperSetup READ hyperSetup CONSTANT)
    // The first-shortcut practice; none where the welcome is drawn without the program's services.
    Q_PROPERTY(WelcomeShortcutPracticePageModel* shortcutPractice READ shortcutPractice CONSTANT)
    // The windows page's Quick Layout practice: made each time the page shows with the permission
    // granted, gone otherwise (the page then asks for the permission).
    Q_PROPERTY(WelcomeQuickLayoutPracticePageModel* windowPractice READ windowPractice NOTIFY changed)
    Q_PROPERTY(WelcomeReadyPageModel* ready READ ready CONSTANT)

public:
    struct Dependencies {
        SettingsStore& store;
        SettingsRouter& router;
        // The refresh while a page shows runs on it, once a second.
        Clock& clock;
        AccessibilityPermissionDependency permission;
        // The built-in Hyper key: its status, its changes, and a fresh evaluation.
        std::function<CapsLockHyperKeyStatus()> hyperKeyStatus;
        std::function<Subscription(std::function<void()>)> observeHyperKeyStatus;
        std::function<void()> refreshHyperKey;
        std::function<void(TelemetrySignal)> recordSignal;
        // The running apps the intro shows.
        std::function<std::vector<RunningAppSnapshot>()> runningApps;
        std::function<Subscription(std::function<void()>)> observeRunningApps;
        std::function<void()> refreshRunningApps;
        std::function<QString(const RunningAppSnapshot&)> appIconSource;
        // The other keyboard tools the Hyper page names: their display names, their changes, and
        // a fresh look for them, each time that page shows.
        std::function<std::vector<std::string>()> detectedToolNames;
        std::function<Subscription(std::function<void()>)> observeDetectedTools;
        std::function<void()> refreshExternalShortcutTools;
        // What the first-shortcut practice uses of the program; without it that page shows its name alone.
        std::optional<WelcomeShortcutPracticeServices> shortcutPractice;
        // What the windows page's practice works with (the clock is the welcome's own).
        struct WindowPractice {
            WelcomeQuickLayoutPracticePageModel::Services practice{};
            // Told when the practice comes on screen and when it goes: meanwhile Quick Layout
            // places the program's own window in front, which it otherwise leaves alone.
            std::function<void(bool)> setPracticeShown;
        };
        WindowPractice windowPractice{};
    };

    explicit WelcomeOnboardingModel(Dependencies dependencies, QObject* parent = nullptr);
    ~WelcomeOnboardingModel() override;
    WelcomeOnboardingModel(const WelcomeOnboardingModel&) = delete;
    WelcomeOnboardingModel& operator=(const WelcomeOnboardingModel&) = delete;

    QString page() const;
    int pageIndex() const { return rawValue(journey_.page); }
    bool isHyperKeyReady() const;
    bool isShown() const { return isShown_; }
    WelcomeOnboardingHeaderModel* header() const { return header_; }
    WelcomeOnboardingBottomBarModel* bottomBar() const { return bottomBar_; }
    WelcomeOnboardingAppearanceModel* appearance() const { return appearance_; }
    WelcomeAccessibilityPermissionModel* permission() const { return permission_; }
    WelcomeIntroModel* intro() const { return intro_; }
    WelcomeHyperSetupModel* hyperSetup() const { return hyperSetup_; }
    WelcomeShortcutPracticePageModel* shortcutPractice() const { return shortcutPractice_; }
    WelcomeQuickLayoutPracticePageModel* windowPractice() const { return windowPractice_; }
    WelcomeReadyPageModel* ready() const { return ready_; }

    const WelcomeOnboardingJourney& journey() const { return journey_; }

    // A welcome view came on screen: it starts at the intro with nothing done, as every new one.
    Q_INVOKABLE void begin();
    // The welcome view is on screen (its window shown) or not; the page's refresh runs only while it is.
    Q_INVOKABLE void setShown(bool isShown);
    // The bottom bar's and the header's buttons.
    Q_INVOKABLE void back();
    Q_INVOKABLE void primary();
    Q_INVOKABLE void secondary();
    Q_INVOKABLE void finishLater();
    // The program became the active one again: the permission and the key may have changed meanwhile.
    Q_INVOKABLE void applicationDidBecomeActive();
    // The program is stopping: the model lets go of the services for good. It neither follows the
    // Hyper key's status (whose last change the stop itself makes) nor refreshes the key again, so
    // the views are not redrawn while the services, and perhaps the display, go away.
    void shutDown();

    // What the later pages report; each may record that its practice was completed.
    void reportShortcutSummary(std::optional<WelcomeAppShortcutSummary> summary);
    void reportWindowPractice(bool completed);

Q_SIGNALS:
    void changed();

private:
    WelcomeOnboardingFacts facts() const;
    WelcomeOnboardingBottomBarContent bar() const { return welcomeOnboardingBottomBar(journey_, facts()); }
    // Sets the sections' models from the journey, then says `changed`.
    void publish();
    // The pages follow the reduced motion the views set on `appearance`.
    void passReducesMotionOn();
    void perform(WelcomeOnboardingAction action);
    void record(const std::vector<TelemetrySignal>& recorded);
    // The page's run: "viewed", a refresh, and on the pages that ask for it a refresh every second.
    void startPageRun();
    void stopPageRun();
    void refreshKeyAndPermission();
    void tick();
    // The intro's cycle runs while it is the page on screen.
    void updateIntro();
    // The practice listens while its page is the one on screen.
    void updateShortcutPractice();
    // The windows page's practice exists while that page shows with the permission granted.
    void updateWindowPractice();

    Dependencies dependencies_;
    WelcomeOnboardingJourney journey_;
    bool isShown_ = false;
    bool isShutDown_ = false;
    // The welcome was finished or left; it shows nothing more until it begins again.
    bool hasEnded_ = false;
    std::optional<TimerId> timer_;
    std::vector<Subscription> subscriptions_;
    WelcomeOnboardingHeaderModel* header_;
    WelcomeOnboardingBottomBarModel* bottomBar_;
    WelcomeOnboardingAppearanceModel* appearance_;
    WelcomeAccessibilityPermissionModel* permission_;
    WelcomeReadyPageModel* ready_;
    WelcomeIntroModel* intro_;
    WelcomeHyperSetupModel* hyperSetup_;
    WelcomeShortcutPracticePageModel* shortcutPractice_ = nullptr;
    WelcomeQuickLayoutPracticePageModel* windowPractice_ = nullptr;
};

}  // namespace torvane
