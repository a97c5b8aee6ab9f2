#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

#include "Features/Onboarding/Views/WelcomeHyperSetupModel.hpp"
#include "Features/Onboarding/Views/WelcomeIntroModel.hpp"
#include "Features/Onboarding/Views/WelcomeQuickLayoutPracticePageModel.hpp"
#include "Features/Onboarding/Views/WelcomeShortcutPracticePageModel.hpp"
#include "Features/Onboarding/WelcomeOnboardingChrome.hpp"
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
// show comes from here; the decisions are the journey's and the flow's. Main thread.
class WelcomeOnboardingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings scene.")
    // The page shown: "intro", "hyperSetup", "firstShortcut", "windows" or "ready".
    Q_PROPERTY(QString page READ page NOTIFY changed)
    Q_PROPERTY(int pageIndex READ pageIndex NOTIFY changed)
    // The page's name for the indicator and assistive technologies: "Welcome", "Hyper", ...
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY changed)
    Q_PROPERTY(QStringList pageTitles READ pageTitles CONSTANT)
    // Per page, in order: "done", "current" or "upcoming".
    Q_PROPERTY(QStringList stepStates READ stepStates NOTIFY changed)
    Q_PROPERTY(QString indicatorAccessibleName READ indicatorAccessibleName NOTIFY changed)
    Q_PROPERTY(bool offersFinishLater READ offersFinishLater NOTIFY changed)
    Q_PROPERTY(bool showsBack READ showsBack NOTIFY changed)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY changed)
    // Empty when the bar offers no secondary button.
    Q_PROPERTY(QString secondaryTitle READ secondaryTitle NOTIFY changed)
    Q_PROPERTY(bool isPrimaryEnabled READ isPrimaryEnabled NOTIFY changed)
    // Where the incoming page starts and the outgoing one ends, in points, and whether they move.
    Q_PROPERTY(double incomingOffset READ incomingOffset NOTIFY changed)
    Q_PROPERTY(double outgoingOffset READ outgoingOffset NOTIFY changed)
    Q_PROPERTY(bool pageChangeAnimates READ pageChangeAnimates NOTIFY changed)
    Q_PROPERTY(bool reducesMotion READ reducesMotion WRITE setReducesMotion NOTIFY changed)
    Q_PROPERTY(bool reducesTransparency READ reducesTransparency WRITE setReducesTransparency NOTIFY changed)
    Q_PROPERTY(bool isAccessibilityGranted READ isAccessibilityGranted NOTIFY changed)
    Q_PROPERTY(bool isHyperKeyReady READ isHyperKeyReady NOTIFY changed)
    Q_PROPERTY(bool isShown READ isShown NOTIFY changed)
    Q_PROPERTY(WelcomeIntroModel* intro READ intro CONSTANT)
    Q_PROPERTY(WelcomeHyperSetupModel* hyperSetup READ hyperSetup CONSTANT)
    // The first-shortcut practice; none where the welcome is drawn without the program's services.
    Q_PROPERTY(WelcomeShortcutPracticePageModel* shortcutPractice READ shortcutPractice CONSTANT)
    // The windows page's Quick Layout practice: made each time the page shows with the permission
    // granted, gone otherwise (the page then asks for the permission).
    Q_PROPERTY(WelcomeQuickLayoutPracticePageModel* windowPractice READ windowPractice NOTIFY changed)
    // The ready page: its subtitle and its two cards, each {title, detail, symbol, color}, where
    // color is "blue", "green" or "orange".
    Q_PROPERTY(QString readySubtitle READ readySubtitle NOTIFY changed)
    Q_PROPERTY(QVariantList readyCards READ readyCards NOTIFY changed)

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
    QString pageTitle() const;
    QStringList pageTitles() const;
    QStringList stepStates() const;
    QString indicatorAccessibleName() const;
    bool offersFinishLater() const { return torvane::offersFinishLater(journey_.page); }
    bool showsBack() const { return bar().showsBack; }
    QString primaryTitle() const;
    QString secondaryTitle() const;
    bool isPrimaryEnabled() const { return bar().isPrimaryEnabled; }
    double incomingOffset() const { return transition().incomingOffset; }
    double outgoingOffset() const { return transition().outgoingOffset; }
    bool pageChangeAnimates() const { return transition().springs; }
    bool reducesMotion() const { return reducesMotion_; }
    void setReducesMotion(bool reducesMotion);
    bool reducesTransparency() const { return reducesTransparency_; }
    void setReducesTransparency(bool reducesTransparency);
    bool isAccessibilityGranted() const { return accessibilityStatus_ == PermissionStatus::granted; }
    bool isHyperKeyReady() const;
    bool isShown() const { return isShown_; }
    WelcomeIntroModel* intro() const { return intro_; }
    WelcomeHyperSetupModel* hyperSetup() const { return hyperSetup_; }
    WelcomeShortcutPracticePageModel* shortcutPractice() const { return shortcutPractice_; }
    WelcomeQuickLayoutPracticePageModel* windowPractice() const { return windowPractice_; }
    QString readySubtitle() const;
    QVariantList readyCards() const;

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
    // The windows page's permission buttons: ask for the permission and open the desktop's
    // settings, or only look again; either reads the status anew.
    Q_INVOKABLE void requestAccessibility();
    Q_INVOKABLE void checkAccessibility();
    // The program is stopping: the model lets go of the services for good. It neither follows the
    // Hyper key's status (whose last change the stop itself makes) nor refreshes the key again, so
    // the views are not redrawn while the services, and perhaps the display, go away.
    void shutDown();

    // The indicator's width in a header of that inner width.
    Q_INVOKABLE double indicatorWidth(double headerInnerWidth) const;
    // A keycap's horizontal padding for its label.
    Q_INVOKABLE double keycapPadding(const QString& label) const;
    // The opacity of a tint over an onboarding surface (none when transparency is reduced, as the
    // surface is then an opaque fill).
    Q_INVOKABLE double surfaceTintOpacity(bool hasTint) const;

    // What the later pages report; each may record that its practice was completed.
    void reportShortcutSummary(std::optional<WelcomeAppShortcutSummary> summary);
    void reportWindowPractice(bool completed);

Q_SIGNALS:
    void changed();

private:
    WelcomeOnboardingFacts facts() const;
    WelcomeOnboardingBottomBarContent bar() const { return welcomeOnboardingBottomBar(journey_, facts()); }
    WelcomeOnboardingPageTransition transition() const {
        return welcomeOnboardingPageTransition(journey_.navigationDirection, reducesMotion_);
    }
    void perform(WelcomeOnboardingAction action);
    void record(const std::vector<TelemetrySignal>& recorded);
    // The page's run: "viewed", a refresh, and on the pages that ask for it a refresh every second.
    void startPageRun();
    void stopPageRun();
    void refreshKeyAndPermission();
    void tick();
    void readStatus();
    // The intro's cycle runs while it is the page on screen.
    void updateIntro();
    // The practice listens while its page is the one on screen.
    void updateShortcutPractice();
    // The windows page's practice exists while that page shows with the permission granted.
    void updateWindowPractice();
    void recordPermissionAction(const char* action);

    Dependencies dependencies_;
    WelcomeOnboardingJourney journey_;
    PermissionStatus accessibilityStatus_ = PermissionStatus::deniedOrNotDetermined;
    bool reducesMotion_ = false;
    bool reducesTransparency_ = false;
    bool isShown_ = false;
    bool isShutDown_ = false;
    // The welcome was finished or left; it shows nothing more until it begins again.
    bool hasEnded_ = false;
    std::optional<TimerId> timer_;
    std::vector<Subscription> subscriptions_;
    WelcomeIntroModel* intro_;
    WelcomeHyperSetupModel* hyperSetup_;
    WelcomeShortcutPracticePageModel* shortcutPractice_ = nullptr;
    WelcomeQuickLayoutPracticePageModel* windowPractice_ = nullptr;
};

}  // namespace torvane
