#include <gtest/gtest.h>

#include <QSignalSpy>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Features/Onboarding/Views/WelcomeOnboardingModel.hpp"
#include "Foundation/Observable.hpp"
#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::welcome_onboarding_model_tests {
namespace {

using namespace std::chrono_literals;

std::string parameter(const TelemetrySignal& signal, const std::string& key) {
    const auto found = signal.parameters.find(key);
    return found != signal.parameters.end() && found->second.stringValue() ? *found->second.stringValue() : std::string();
}

// The welcome's model over a settings file, a manual clock, a permission and a Hyper key status
// the test sets; the key's refreshes and the recorded signals are written down.
class WelcomeOnboardingModelTest : public testing::SettingsStoreFixture {
protected:
    void SetUp() override {
        makeStore();
        model = std::make_unique<WelcomeOnboardingModel>(WelcomeOnboardingModel::Dependencies{
            .store = *store,
            .router = router,
            .clock = clock,
            .permission = {.status = [this] { ++statusReads; return accessibility; },
                           .requestPrompt = [this] { practiceEvents.push_back("prompt"); },
                           .openSystemSettings = [this] { practiceEvents.push_back("open settings"); }},
            .hyperKeyStatus = [this] { return hyperKey.value(); },
            .observeHyperKeyStatus =
                [this](std::function<void()> handler) {
                    return hyperKey.subscribe([handler = std::move(handler)](const auto&) { handler(); });
                },
            .refreshHyperKey = [this] { ++refreshes; },
            .recordSignal = [this](TelemetrySignal signal) { recorded.push_back(std::move(signal)); },
            .runningApps = [this] { return apps; },
            .observeRunningApps = {},
            .refreshRunningApps = [this] { ++appRefreshes; },
            .appIconSource = {},
            .detectedToolNames = [this] { return tools; },
            .observeDetectedTools = {},
            .refreshExternalShortcutTools = [this] { ++toolRefreshes; },
            .shortcutPractice = std::nullopt,
            .windowPractice =
                {
                    .practice =
                        {
                            .observeActivity =
                                [this](std::function<void(const AppSwitchCoordinatorActivity&)> handler) {
                                    publish = std::move(handler);
                                    return Subscription();
                                },
                            .isPracticeWindowKey = [] { return true; },
                            .practiceWindowFrame = [this] { return windowFrame; },
                            .putPracticeWindowBack =
                                [this](const Rect& frame, bool) {
                                    windowFrame = frame;
                                    practiceEvents.push_back("window back");
                                },
                            .dismissQuickLayout = [this] { practiceEvents.push_back("dismiss"); },
                            .announce = [this](const std::string& text) { practiceEvents.push_back("announce " + text); },
                            .actionKey = {},
                        },
                    .setPracticeShown =
                        [this](bool shown) { practiceEvents.push_back(shown ? "practice shown" : "practice gone"); },
                },
        });
        model->begin();
    }

    std::vector<std::string> actions() const {
        std::vector<std::string> result;
        for (const auto& signal : recorded) {
            result.push_back(parameter(signal, "action") + "@" + parameter(signal, "stage"));
        }
        return result;
    }

    // On by the primary action, past the practice by skipping it; never more than the five pages.
    void goTo(WelcomeOnboardingPage page) {
        for (int step = 0; step < 5 && model->journey().page != page; ++step) {
            if (model->journey().page == WelcomeOnboardingPage::firstShortcut) {
                model->secondary();
            } else {
                model->primary();
            }
        }
        ASSERT_EQ(model->journey().page, page);
    }

    SettingsRouter router;
    PermissionStatus accessibility = PermissionStatus::deniedOrNotDetermined;
    Observable<CapsLockHyperKeyStatus> hyperKey{CapsLockHyperKeyStatus::active};
    int refreshes = 0;
    std::vector<RunningAppSnapshot> apps;
    int appRefreshes = 0;
    std::vector<std::string> tools;
    int toolRefreshes = 0;
    // The windows page's practice: the activity feed the test publishes to, the settings window's
    // frame, and what the practice did, in order.
    std::function<void(const AppSwitchCoordinatorActivity&)> publish;
    std::uint64_t sequence = 0;
    std::optional<Rect> windowFrame = Rect(200, 150, 960, 620);
    std::vector<std::string> practiceEvents;
    void send(AppSwitchCoordinatorActivity::Kind kind) { publish(AppSwitchCoordinatorActivity{++sequence, std::move(kind)}); }
    void gesture(AppSwitchCoordinatorActivity::QuickLayoutInput key, AppSwitchCoordinatorActivity::QuickLayoutPlacement placement) {
        send(AppSwitchCoordinatorActivity::QuickLayoutHoldStarted{});
        send(AppSwitchCoordinatorActivity::QuickLayoutInputTaken{key});
        windowFrame = Rect(0, 0, 640, 800);
        send(AppSwitchCoordinatorActivity::QuickLayoutApplied{placement});
    }
    int statusReads = 0;
    std::vector<TelemetrySignal> recorded;
    std::unique_ptr<WelcomeOnboardingModel> model;
};

TEST_F(WelcomeOnboardingModelTest, TheViewsReadTheIndicatorAndTheBarOfTheCurrentPage) {
    EXPECT_EQ(model->page(), "intro");
    EXPECT_EQ(model->header()->pageTitle(), "Welcome");
    EXPECT_EQ(model->header()->pageTitles(), (QStringList{"Welcome", "Hyper", "Shortcut", "Windows", "Ready"}));
    EXPECT_EQ(model->header()->indicatorAccessibleName(), "Step 1 of 5: Welcome");
    EXPECT_FALSE(model->bottomBar()->showsBack());
    EXPECT_FALSE(model->header()->offersFinishLater());
    EXPECT_EQ(model->bottomBar()->primaryTitle(), "Set up my first shortcut");
    EXPECT_EQ(model->bottomBar()->secondaryTitle(), "Skip setup");

    goTo(WelcomeOnboardingPage::windows);
    EXPECT_EQ(model->header()->stepStates(), (QStringList{"done", "done", "done", "current", "upcoming"}));
    EXPECT_EQ(model->header()->indicatorAccessibleName(), "Step 4 of 5: Windows");
    EXPECT_TRUE(model->bottomBar()->showsBack());
    EXPECT_TRUE(model->header()->offersFinishLater());
    EXPECT_EQ(model->bottomBar()->primaryTitle(), "Continue without window features");
    EXPECT_EQ(model->bottomBar()->secondaryTitle(), "") << "no secondary button without the permission";
    EXPECT_EQ(model->appearance()->incomingOffset(), 24);
    EXPECT_EQ(model->appearance()->outgoingOffset(), -16);

    model->back();
    EXPECT_EQ(model->page(), "firstShortcut");
    EXPECT_EQ(model->appearance()->incomingOffset(), -24) << "going back slides in from the left";
    model->appearance()->setReducesMotion(true);
    EXPECT_EQ(model->appearance()->incomingOffset(), 0);
    EXPECT_FALSE(model->appearance()->pageChangeAnimates());
}

// Return runs the primary action from anywhere: while the bar dims it, nothing happens.
TEST_F(WelcomeOnboardingModelTest, ADisabledPrimaryActionDoesNothing) {
    hyperKey.set(CapsLockHyperKeyStatus::permissionRequired);
    model->primary();
    ASSERT_EQ(model->journey().page, WelcomeOnboardingPage::hyperSetup);
    QSignalSpy changes(model.get(), &WelcomeOnboardingModel::changed);
    EXPECT_FALSE(model->bottomBar()->isPrimaryEnabled());
    model->primary();
    EXPECT_EQ(model->journey().page, WelcomeOnboardingPage::hyperSetup);

    // The key turning active enables "Create my shortcut", and the views hear of it.
    hyperKey.set(CapsLockHyperKeyStatus::active);
    EXPECT_GE(changes.count(), 1);
    EXPECT_TRUE(model->bottomBar()->isPrimaryEnabled());
    model->primary();
    EXPECT_EQ(model->journey().page, WelcomeOnboardingPage::firstShortcut);
    model->primary();
    EXPECT_EQ(model->journey().page, WelcomeOnboardingPage::firstShortcut) << "no shortcut pressed yet";
}

struct ExitCase {
    const char* name;
    WelcomeOnboardingPage page;
    void (WelcomeOnboardingModel::*action)();
    SettingsSection section;
    const char* signal;
};

// Each exit points the window at its section before it sets the flag, so the normal layout opens there.
TEST_F(WelcomeOnboardingModelTest, EachExitOpensItsSectionThenEndsTheWelcome) {
    const ExitCase cases[] = {
        {"Skip setup", WelcomeOnboardingPage::intro, &WelcomeOnboardingModel::secondary, SettingsSection::general, "skipped@intro"},
        {"Finish later", WelcomeOnboardingPage::hyperSetup, &WelcomeOnboardingModel::finishLater, SettingsSection::general, "finishLater@hyperSetup"},
        {"Finish later", WelcomeOnboardingPage::windows, &WelcomeOnboardingModel::finishLater, SettingsSection::general, "finishLater@windows"},
        {"Start switching", WelcomeOnboardingPage::ready, &WelcomeOnboardingModel::primary, SettingsSection::apps, "continued@ready"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store->setHasCompletedOnboarding(false);
        router.selection().set(SettingsSection::welcome);
        model->begin();
        goTo(c.page);
        recorded.clear();
        std::optional<SettingsSection> sectionWhenFlagged;
        auto watch = store->observeSettings([&](const AppSettings& settings) {
            if (settings.hasCompletedOnboarding && !sectionWhenFlagged) sectionWhenFlagged = router.selection().value();
        });
        (model.get()->*c.action)();
        EXPECT_TRUE(store->settings().hasCompletedOnboarding);
        EXPECT_EQ(sectionWhenFlagged, c.section);
        EXPECT_EQ(actions(), std::vector<std::string>{c.signal});
    }
}

// "Finish later" is not offered on the intro and the ready page: called there, it does nothing.
TEST_F(WelcomeOnboardingModelTest, FinishLaterOnlyWhereTheHeaderOffersIt) {
    model->finishLater();
    goTo(WelcomeOnboardingPage::ready);
    model->finishLater();
    EXPECT_FALSE(store->settings().hasCompletedOnboarding);
}

// The permission and the key are read when a page shows, and every second on the Hyper and
// Windows pages only, while the window shows the welcome.
TEST_F(WelcomeOnboardingModelTest, ThePagesThatWaitForTheMachineReadItEverySecond) {
    model->setShown(true);
    EXPECT_EQ(actions(), std::vector<std::string>{"viewed@intro"});
    EXPECT_EQ(refreshes, 1);
    clock.advance(5s);
    EXPECT_EQ(refreshes, 1) << "the intro reads once";

    model->primary();
    EXPECT_EQ(refreshes, 2);
    clock.advance(3s);
    EXPECT_EQ(refreshes, 5);
    EXPECT_EQ(statusReads, 5) << "the key first, then the permission, each time";

    model->back();
    const int onIntro = refreshes;
    clock.advance(3s);
    EXPECT_EQ(refreshes, onIntro) << "leaving the Hyper page stops its refresh";

    model->primary();
    model->setShown(false);
    const int hidden = refreshes;
    clock.advance(3s);
    EXPECT_EQ(refreshes, hidden) << "a hidden window reads nothing";
    model->setShown(true);
    clock.advance(1s);
    EXPECT_EQ(refreshes, hidden + 2) << "coming back starts again";
    EXPECT_EQ(actions(), (std::vector<std::string>{"viewed@intro", "continued@intro", "viewed@hyperSetup", "back@hyperSetup",
                                                   "viewed@intro", "continued@intro", "viewed@hyperSetup", "viewed@hyperSetup"}));
}

// The permission granted while the Windows page shows is found within a second: the page then
// waits for its practice, with a way to skip it.
TEST_F(WelcomeOnboardingModelTest, PermissionGrantedOnTheWindowsPageChangesItsButtons) {
    model->setShown(true);
    goTo(WelcomeOnboardingPage::windows);
    EXPECT_EQ(model->bottomBar()->primaryTitle(), "Continue without window features");
    accessibility = PermissionStatus::granted;
    clock.advance(1s);
    EXPECT_TRUE(model->permission()->isAccessibilityGranted());
    EXPECT_EQ(model->bottomBar()->primaryTitle(), "Continue");
    EXPECT_FALSE(model->bottomBar()->isPrimaryEnabled());
    EXPECT_EQ(model->bottomBar()->secondaryTitle(), "Skip window practice");

    model->reportWindowPractice(true);
    EXPECT_TRUE(model->bottomBar()->isPrimaryEnabled());
    EXPECT_EQ(model->bottomBar()->secondaryTitle(), "");
    model->primary();
    EXPECT_EQ(model->journey().page, WelcomeOnboardingPage::ready);
    EXPECT_EQ(parameter(recorded.back(), "stage"), "ready");
}

// A welcome shown again (after "Restart Onboarding") starts over at the intro with nothing done.
TEST_F(WelcomeOnboardingModelTest, ANewWelcomeStartsOver) {
    goTo(WelcomeOnboardingPage::firstShortcut);
    model->reportShortcutSummary(WelcomeAppShortcutSummary{"bundle:org.gnome.Nautilus", "Files", "Ctrl+Alt+Super+F"});
    model->begin();
    EXPECT_EQ(model->journey(), WelcomeOnboardingJourney{});
    EXPECT_FALSE(model->permission()->isAccessibilityGranted());
}

// Shut down as the program stops: the Hyper key's last change (the stop turns it off) redraws
// nothing, and neither the running refresh nor a later showing touches the key again.
TEST_F(WelcomeOnboardingModelTest, AShutDownModelNeitherFollowsNorRefreshesTheKey) {
    model->setShown(true);
    goTo(WelcomeOnboardingPage::hyperSetup);
    const int before = refreshes;
    model->shutDown();
    QSignalSpy changes(model.get(), &WelcomeOnboardingModel::changed);
    hyperKey.set(CapsLockHyperKeyStatus::disabled);
    clock.advance(3s);
    model->applicationDidBecomeActive();
    EXPECT_EQ(changes.count(), 0);
    model->setShown(false);
    model->setShown(true);
    model->begin();
    EXPECT_EQ(refreshes, before);
    EXPECT_EQ(clock.pendingTimerCount(), 0u);
}

// The intro cycles only while it is the page on screen; each time it comes back it reads the
// running apps again.
TEST_F(WelcomeOnboardingModelTest, TheIntroRunsWhileItIsThePageOnScreen) {
    for (const char* name : {"Files", "Web"}) {
        RunningAppSnapshot app;
        app.localizedName = name;
        app.bundleIdentifier = std::string("org.example.") + name;
        apps.push_back(app);
    }
    model->begin();
    auto* intro = model->intro();
    EXPECT_FALSE(intro->hasAppeared());
    model->setShown(true);
    EXPECT_TRUE(intro->hasAppeared());
    EXPECT_EQ(appRefreshes, 1);
    EXPECT_EQ(intro->activeKey(), "F");
    clock.advance(1300ms);
    EXPECT_EQ(intro->activeKey(), "W");

    model->primary();
    clock.advance(2600ms);
    EXPECT_EQ(intro->activeKey(), "W") << "another page stops the cycle";
    model->back();
    EXPECT_EQ(appRefreshes, 2);
    EXPECT_EQ(intro->activeKey(), "F") << "coming back starts it again at the first app";
    model->setShown(false);
    clock.advance(2600ms);
    EXPECT_EQ(intro->activeKey(), "F");
    model->setShown(true);
    model->shutDown();
    clock.advance(2600ms);
    EXPECT_EQ(intro->activeKey(), "F") << "no cycle after the stop";
}

// The Hyper page looks for other keyboard tools when it shows (not at every second's refresh),
// and its permission buttons: the request looks at the key again, the settings do not; both are
// recorded with the permission's status.
TEST_F(WelcomeOnboardingModelTest, TheHyperPageLooksForToolsAndAsksForThePermission) {
    model->setShown(true);
    EXPECT_EQ(toolRefreshes, 0);
    model->primary();
    EXPECT_EQ(toolRefreshes, 1);
    clock.advance(3s);
    EXPECT_EQ(toolRefreshes, 1);

    auto* hyper = model->hyperSetup();
    tools = {"keyd"};
    EXPECT_EQ(hyper->toolsSentence(), "Torvane found keyd. Keep your current setup, or let Torvane manage your Hyper key.");
    QSignalSpy changes(hyper, &WelcomeHyperSetupModel::changed);
    hyperKey.set(CapsLockHyperKeyStatus::permissionRequired);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(hyper->offersPermissionActions());
    EXPECT_FALSE(hyper->isReady());

    const int before = refreshes;
    recorded.clear();
    hyper->openSettings();
    EXPECT_EQ(refreshes, before);
    hyper->requestAccess();
    EXPECT_EQ(refreshes, before + 1);
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].name, "permission.action");
    EXPECT_EQ(parameter(recorded[0], "action"), "openSettings");
    EXPECT_EQ(parameter(recorded[1], "action"), "requestPrompt");
    EXPECT_EQ(parameter(recorded[1], "status"), "deniedOrNotDetermined");
}

TEST_F(WelcomeOnboardingModelTest, SurfacesAndKeycaps) {
    EXPECT_EQ(model->appearance()->keycapPadding(QStringLiteral("S")), 12);
    EXPECT_EQ(model->appearance()->keycapPadding(QStringLiteral("Hyper")), 16);
    EXPECT_EQ(model->appearance()->surfaceTintOpacity(true), 0.08);
    model->appearance()->setReducesTransparency(true);
    EXPECT_EQ(model->appearance()->surfaceTintOpacity(true), 0) << "an opaque fill whatever the tint";
    EXPECT_EQ(model->header()->indicatorWidth(1200), 500);
}

// The windows page's practice exists while that page shows with the permission granted: made when
// the poll finds the permission, it runs on the activity feed and its completion enables
// "Continue"; the permission taken away, it lets go of Quick Layout and puts the window back; given
// again, a new practice starts where the journey says (done); leaving the page ends it likewise.
TEST_F(WelcomeOnboardingModelTest, TheWindowsPageRunsItsPracticeWhileThePermissionIsGranted) {
    model->setShown(true);
    goTo(WelcomeOnboardingPage::windows);
    EXPECT_EQ(model->windowPractice(), nullptr) << "without the permission the page asks for it";
    EXPECT_TRUE(practiceEvents.empty());

    accessibility = PermissionStatus::granted;
    clock.advance(1s);
    ASSERT_NE(model->windowPractice(), nullptr);
    EXPECT_EQ(std::exchange(practiceEvents, {}), std::vector<std::string>{"practice shown"});
    EXPECT_EQ(model->windowPractice()->step(), QStringLiteral("moveLeft"));
    EXPECT_FALSE(model->bottomBar()->isPrimaryEnabled());

    using Input = AppSwitchCoordinatorActivity::QuickLayoutInput;
    using Placement = AppSwitchCoordinatorActivity::QuickLayoutPlacement;
    gesture(Input::leftPressed, Placement::leftHalf);
    clock.advance(1s);
    gesture(Input::actionModifierPressed, Placement::maximized);
    recorded.clear();
    gesture(Input::actionModifierPressed, Placement::restored);
    EXPECT_TRUE(model->journey().completedWindowPractice);
    EXPECT_TRUE(model->bottomBar()->isPrimaryEnabled());
    EXPECT_EQ(model->bottomBar()->primaryTitle(), QStringLiteral("Continue"));
    EXPECT_EQ(actions(), std::vector<std::string>{"completed@windows"});
    practiceEvents.clear();

    accessibility = PermissionStatus::deniedOrNotDetermined;
    clock.advance(1s);
    EXPECT_EQ(model->windowPractice(), nullptr);
    EXPECT_EQ(std::exchange(practiceEvents, {}), (std::vector<std::string>{"dismiss", "window back", "practice gone"}));
    EXPECT_EQ(windowFrame, Rect(200, 150, 960, 620)) << "the frame of the first time the practice was active";
    EXPECT_EQ(model->bottomBar()->primaryTitle(), QStringLiteral("Continue without window features"));

    accessibility = PermissionStatus::granted;
    clock.advance(1s);
    ASSERT_NE(model->windowPractice(), nullptr);
    EXPECT_EQ(model->windowPractice()->step(), QStringLiteral("complete")) << "the journey keeps the completion";
    practiceEvents.clear();

    model->back();
    EXPECT_EQ(model->windowPractice(), nullptr);
    EXPECT_EQ(practiceEvents, (std::vector<std::string>{"dismiss", "window back", "practice gone"}));
}

// "Finish later" on the windows page ends the practice (Quick Layout let go of, the window back)
// before the settings window turns to the General page; a hidden window ends it too.
TEST_F(WelcomeOnboardingModelTest, LeavingTheWelcomeEndsThePracticeFirst) {
    accessibility = PermissionStatus::granted;
    model->setShown(true);
    goTo(WelcomeOnboardingPage::windows);
    ASSERT_NE(model->windowPractice(), nullptr);
    practiceEvents.clear();
    const auto completion = store->observeSettings([this](const AppSettings& settings) {
        if (settings.hasCompletedOnboarding) practiceEvents.push_back("completed");
    });
    model->finishLater();
    EXPECT_EQ(model->windowPractice(), nullptr);
    EXPECT_EQ(practiceEvents, (std::vector<std::string>{"dismiss", "window back", "practice gone", "completed"}));
    EXPECT_EQ(router.selection().value(), SettingsSection::general);

    store->setHasCompletedOnboarding(false);
    model->begin();
    goTo(WelcomeOnboardingPage::windows);
    ASSERT_NE(model->windowPractice(), nullptr);
    EXPECT_EQ(model->windowPractice()->step(), QStringLiteral("moveLeft")) << "a new welcome, a new journey";
    practiceEvents.clear();
    model->setShown(false);
    EXPECT_EQ(model->windowPractice(), nullptr);
    EXPECT_EQ(practiceEvents, (std::vector<std::string>{"dismiss", "window back", "practice gone"}));
}

// The windows page's two buttons: the request prompts, opens the desktop's settings and reads the
// status, the check only reads it; each is recorded with the status just read.
TEST_F(WelcomeOnboardingModelTest, TheWindowsPageAsksForThePermissionAndChecksAgain) {
    model->setShown(true);
    goTo(WelcomeOnboardingPage::windows);
    recorded.clear();
    model->permission()->checkAccessibility();
    EXPECT_EQ(model->windowPractice(), nullptr) << "nothing changed";
    accessibility = PermissionStatus::granted;
    model->permission()->requestAccessibility();
    EXPECT_EQ(std::vector<std::string>(practiceEvents.begin(), practiceEvents.begin() + 2),
              (std::vector<std::string>{"prompt", "open settings"}));
    EXPECT_NE(model->windowPractice(), nullptr) << "the status read after the request shows the practice";
    ASSERT_EQ(recorded.size(), 2U);
    EXPECT_EQ(recorded[0].name, "permission.action");
    EXPECT_EQ(parameter(recorded[0], "action"), "checkAgain");
    EXPECT_EQ(parameter(recorded[0], "status"), "deniedOrNotDetermined");
    EXPECT_EQ(parameter(recorded[1], "action"), "openSettings");
    EXPECT_EQ(parameter(recorded[1], "permission"), "accessibility");
    EXPECT_EQ(parameter(recorded[1], "status"), "granted");
}

}  // namespace
}  // namespace torvane::welcome_onboarding_model_tests
