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
            .permission = {.status = [this] { ++statusReads; return accessibility; }, .requestPrompt = {}, .openSystemSettings = {}},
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
    int statusReads = 0;
    std::vector<TelemetrySignal> recorded;
    std::unique_ptr<WelcomeOnboardingModel> model;
};

TEST_F(WelcomeOnboardingModelTest, TheViewsReadTheIndicatorAndTheBarOfTheCurrentPage) {
    EXPECT_EQ(model->page(), "intro");
    EXPECT_EQ(model->pageTitle(), "Welcome");
    EXPECT_EQ(model->pageTitles(), (QStringList{"Welcome", "Hyper", "Shortcut", "Windows", "Ready"}));
    EXPECT_EQ(model->indicatorAccessibleName(), "Step 1 of 5: Welcome");
    EXPECT_FALSE(model->showsBack());
    EXPECT_FALSE(model->offersFinishLater());
    EXPECT_EQ(model->primaryTitle(), "Set up my first shortcut");
    EXPECT_EQ(model->secondaryTitle(), "Skip setup");

    goTo(WelcomeOnboardingPage::windows);
    EXPECT_EQ(model->stepStates(), (QStringList{"done", "done", "done", "current", "upcoming"}));
    EXPECT_EQ(model->indicatorAccessibleName(), "Step 4 of 5: Windows");
    EXPECT_TRUE(model->showsBack());
    EXPECT_TRUE(model->offersFinishLater());
    EXPECT_EQ(model->primaryTitle(), "Continue without window features");
    EXPECT_EQ(model->secondaryTitle(), "") << "no secondary button without the permission";
    EXPECT_EQ(model->incomingOffset(), 24);
    EXPECT_EQ(model->outgoingOffset(), -16);

    model->back();
    EXPECT_EQ(model->page(), "firstShortcut");
    EXPECT_EQ(model->incomingOffset(), -24) << "going back slides in from the left";
    model->setReducesMotion(true);
    EXPECT_EQ(model->incomingOffset(), 0);
    EXPECT_FALSE(model->pageChangeAnimates());
}

// Return runs the primary action from anywhere: while the bar dims it, nothing happens.
TEST_F(WelcomeOnboardingModelTest, ADisabledPrimaryActionDoesNothing) {
    hyperKey.set(CapsLockHyperKeyStatus::permissionRequired);
    model->primary();
    ASSERT_EQ(model->journey().page, WelcomeOnboardingPage::hyperSetup);
    QSignalSpy changes(model.get(), &WelcomeOnboardingModel::changed);
    EXPECT_FALSE(model->isPrimaryEnabled());
    model->primary();
    EXPECT_EQ(model->journey().page, WelcomeOnboardingPage::hyperSetup);

    // The key turning active enables "Create my shortcut", and the views hear of it.
    hyperKey.set(CapsLockHyperKeyStatus::active);
    EXPECT_GE(changes.count(), 1);
    EXPECT_TRUE(model->isPrimaryEnabled());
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
    EXPECT_EQ(model->primaryTitle(), "Continue without window features");
    accessibility = PermissionStatus::granted;
    clock.advance(1s);
    EXPECT_TRUE(model->isAccessibilityGranted());
    EXPECT_EQ(model->primaryTitle(), "Continue");
    EXPECT_FALSE(model->isPrimaryEnabled());
    EXPECT_EQ(model->secondaryTitle(), "Skip window practice");

    model->reportWindowPractice(true);
    EXPECT_TRUE(model->isPrimaryEnabled());
    EXPECT_EQ(model->secondaryTitle(), "");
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
    EXPECT_FALSE(model->isAccessibilityGranted());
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
    EXPECT_EQ(model->keycapPadding(QStringLiteral("S")), 12);
    EXPECT_EQ(model->keycapPadding(QStringLiteral("Hyper")), 16);
    EXPECT_EQ(model->surfaceTintOpacity(true), 0.08);
    model->setReducesTransparency(true);
    EXPECT_EQ(model->surfaceTintOpacity(true), 0) << "an opaque fill whatever the tint";
    EXPECT_EQ(model->indicatorWidth(1200), 500);
}

}  // namespace
}  // namespace torvane::welcome_onboarding_model_tests
