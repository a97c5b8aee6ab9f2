/*
 * Checks the settings window from the outside: a test prepares the store, permission and Hyper key
 * status, loads the view, acts by click, key press or model call, then compares the QML items with
 * the model, the store and the router. The welcome tests load with onboarding still open and move
 * through intro, hyperSetup, firstShortcut, windows and ready in that order. The others mark
 * onboarding as done before loading, which gives them the sidebar and the pages. Items are found
 * by their QML names, so a renamed item shows up here as a null pointer. Where a test runs at two
 * widths, it drops the view and then the welcome model between rounds, so each round starts again
 * at the intro.
 */
#include <gtest/gtest.h>

#include "SettingsViewFixture.hpp"

namespace torvane::settings_view_load_tests {
namespace {

// The settings window's QML on real view models over a settings file, drawn offscreen.
class SettingsViewLoadTest : public testing::SettingsViewFixture {
protected:
    // Has to run before load, so that the window opens on the settings. Unlike loadAt it neither
    // picks a page nor loads, which leaves the test free to do both.
    void completeOnboarding() {
        if (!store) makeStore();
        store->setHasCompletedOnboarding(true);
    }
};

// Before onboarding the window shows the welcome alone; its "Skip setup" ends it at the General page.
TEST_F(SettingsViewLoadTest, BeforeOnboardingTheWelcomeShowsAndSkippingItOpensTheSettings) {
    load();
    EXPECT_NE(item("welcomePage"), nullptr);
    EXPECT_NE(item("welcomePage_intro"), nullptr);
    EXPECT_EQ(item("settingsSidebar"), nullptr);
    // The button exists but is hidden, so its visibility is checked; the sidebar above is not
    // created at all, so a null pointer is the check there.
    EXPECT_FALSE(item("finishLaterButton")->isVisible()) << "the intro offers no \"Finish later\"";
    EXPECT_FALSE(item("welcomeBackButton")->isVisible());

    click(item("welcomeSecondaryButton"));
    // The same view is still loaded: the click writes the flag, and the window swaps the welcome
    // for the sidebar and a page by itself.
    EXPECT_TRUE(store->settings().hasCompletedOnboarding);
    EXPECT_NE(item("settingsSidebar"), nullptr);
    EXPECT_EQ(router.selection().value(), SettingsSection::general);
    // This test gives load no pagesModel, so either the General page or the placeholder counts as
    // the page being open.
    EXPECT_NE(item("generalPage") != nullptr ? item("generalPage") : item("placeholderPage"), nullptr);
}

// The keyboard alone: every control of each page is reached with Tab, named, and works with
// Return; the walk goes through every page of the journey to its last step, which opens the Apps page.
TEST_F(SettingsViewLoadTest, TheWelcomeIsWalkedWithTheKeyboardAlone) {
    // With the permission already granted, the windows page opens on its practice, whose skip
    // button is pressed further down.
    accessibilityStatus = PermissionStatus::granted;
    hyperKeyStatus.set(CapsLockHyperKeyStatus::active);
    load();
    // A failed ASSERT leaves just this lambda, not the test, so after a button that could not be
    // pressed the expectations that follow fail as well.
    const auto press = [this](const std::vector<QQuickItem*>& stops, const QString& name) {
        auto* button = stopNamed(stops, name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(focusByTab(button));
        QTest::keyClick(view.get(), Qt::Key_Return);
        settle();
    };
    auto stops = walkEveryControl("welcomePage");
    EXPECT_NE(stopNamed(stops, QStringLiteral("Skip setup")), nullptr);
    shoot("settings-welcome-focus-ring");
    press(stops, QStringLiteral("Set up my first shortcut"));
    EXPECT_NE(item("welcomePage_hyperSetup"), nullptr);

    // The stops are collected again after every press, because the pointers from the last walk
    // belong to a page that has been left.
    stops = walkEveryControl("welcomePage");
    EXPECT_NE(stopNamed(stops, QStringLiteral("Finish later")), nullptr);
    EXPECT_NE(stopNamed(stops, QStringLiteral("Back")), nullptr);
    press(stops, QStringLiteral("Create my shortcut"));
    EXPECT_NE(item("welcomePage_firstShortcut"), nullptr);

    stops = walkEveryControl("welcomePage");
    // A disabled control takes no focus from Tab, so its absence from the stops is what shows that
    // it is disabled.
    EXPECT_EQ(stopNamed(stops, QStringLiteral("Continue")), nullptr) << "disabled until a shortcut was pressed";
    // Disabled, the default action loses its accent fill and looks like any other button, so it
    // does not read as one to press.
    const auto backgroundColor = [this](const char* name) {
        auto* button = item(name);
        auto* background = button ? button->property("background").value<QQuickItem*>() : nullptr;
        return background ? background->property("color").value<QColor>() : QColor();
    };
    EXPECT_EQ(backgroundColor("welcomePrimaryButton"), backgroundColor("welcomeBackButton"));
    press(stops, QStringLiteral("Skip practice"));
    EXPECT_NE(item("welcomePage_windows"), nullptr);

    stops = walkEveryControl("welcomePage");
    press(stops, QStringLiteral("Skip window practice"));
    ASSERT_NE(item("welcomePage_ready"), nullptr);

    stops = walkEveryControl("welcomePage");
    EXPECT_EQ(stopNamed(stops, QStringLiteral("Finish later")), nullptr);
    press(stops, QStringLiteral("Start switching"));
    EXPECT_TRUE(store->settings().hasCompletedOnboarding);
    // Finishing the journey leads to the Apps page, whereas skipping it from the intro leads to
    // General.
    EXPECT_EQ(router.selection().value(), SettingsSection::apps);
}

// Every page of the welcome fits the window at its first size and at its smallest (760 wide while
// the welcome shows): the bottom bar stays whole in the window and the pages take no sideways
// scroll. With TORVANE_VIEW_SHOTS set, each is saved.
TEST_F(SettingsViewLoadTest, EveryWelcomePageFitsTheWindowAtItsDefaultAndSmallestSizes) {
    hyperKeyStatus.set(CapsLockHyperKeyStatus::active);
    std::vector<RunningAppSnapshot> apps;
    for (const char* name : {"Files", "Firefox", "Terminal", "Text Editor", "Calendar", "Settings"}) {
        RunningAppSnapshot app;
        app.localizedName = name;
        // Gives identifiers such as "org.example.Files". Names are used as they are, so "Text
        // Editor" keeps its space.
        app.bundleIdentifier = std::string("org.example.") + name;
        apps.push_back(app);
    }
    runningApps.set(apps);
    // The order matters: the loop never jumps to a page by name but moves one step on and asserts
    // that it has arrived at the next entry.
    const QStringList pages{"intro", "hyperSetup", "firstShortcut", "windows", "ready"};
    for (const int width : {960, 760}) {
        load(620, width);
        for (const auto& page : pages) {
            ASSERT_EQ(welcomeModel->page(), page);
            if (page == QStringLiteral("intro")) {
                // This waits in real time, because QML animations run on Qt's timers and not on
                // the fixture's clock. The same goes for the shorter waits after a page change.
                QTest::qWait(900);
                // The picture is one element for a screen reader; its letter is the featured app's.
                EXPECT_EQ(accessibleName(item("welcomeIntroHero")), "Press Hyper plus a letter to open an app.");
                ASSERT_NE(item("welcomeIntroLetter"), nullptr);
                // The expected letter comes from the model, so the check holds whichever app is
                // featured.
                EXPECT_EQ(item("welcomeIntroLetter")->property("label").toString(), welcomeModel->intro()->activeKey());
                // Six apps are running, yet the picture is expected to hold five examples.
                EXPECT_EQ(welcomeModel->intro()->examples().size(), 5);
            }
            auto* bar = item("welcomeBottomBar");
            ASSERT_NE(bar, nullptr);
            // Turns the bar's own rectangle into window coordinates, which is what the limits
            // below are given in.
            const QRectF barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
            // The limits are the window's size plus half a pixel for rounding: 620.5 at the bottom
            // and, for the narrow window, 760.5 at the right.
            EXPECT_LE(barRect.bottom(), 620.5) << page.toStdString();
            EXPECT_LE(barRect.right(), width + 0.5) << page.toStdString();
            shoot(QStringLiteral("welcome-%1-%2").arg(page).arg(width));
            // On past the practice by skipping it, up to the last page.
            if (page == QStringLiteral("firstShortcut")) {
                welcomeModel->secondary();
            } else if (page != QStringLiteral("ready")) {
                // Nothing is pressed on the ready page: its "Start switching" button completes
                // onboarding, and the second width needs the welcome again from the same store.
                welcomeModel->primary();
            }
            settle();
            QTest::qWait(320);
        }
        // The view goes before the model it points to. With the model gone, the next load builds a
        // new one that starts at the intro.
        view.reset();
        welcomeModel.reset();
    }
}

// The windows page without the permission (its buttons reached and used with the keyboard), then
// with it, through the practice's steps; the ready page for what the user did. Each state fits the
// window at its first and smallest sizes; with TORVANE_VIEW_SHOTS set, each is saved.
TEST_F(SettingsViewLoadTest, TheWindowsAndReadyPagesInEachState) {
    hyperKeyStatus.set(CapsLockHyperKeyStatus::active);
    using Activity = AppSwitchCoordinatorActivity;
    // Plays one whole Quick Layout gesture in the order the hub reports it: the hold begins, a key
    // is taken, the layout is applied. The view settles after each part.
    const auto gesture = [this](Activity::QuickLayoutInput key, Activity::QuickLayoutPlacement placement) {
        sendActivity(Activity::QuickLayoutHoldStarted{});
        sendActivity(Activity::QuickLayoutInputTaken{key});
        sendActivity(Activity::QuickLayoutApplied{placement});
    };
    const auto fits = [this](int width, const QString& name) {
        QTest::qWait(320);
        auto* bar = item("welcomeBottomBar");
        ASSERT_NE(bar, nullptr);
        const QRectF barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        EXPECT_LE(barRect.bottom(), 620.5) << name.toStdString();
        EXPECT_LE(barRect.right(), width + 0.5) << name.toStdString();
        shoot(QStringLiteral("welcome-%1-%2").arg(name).arg(width));
    };
    for (const int width : {960, 760}) {
        accessibilityStatus = PermissionStatus::deniedOrNotDetermined;
        load(620, width);
        // From the intro to the Hyper page, on to the first shortcut, then past its practice with
        // the secondary action, which leads to the windows page.
        welcomeModel->primary();
        welcomeModel->primary();
        welcomeModel->secondary();
        settle();
        ASSERT_EQ(welcomeModel->page(), QStringLiteral("windows"));
        EXPECT_NE(item("welcomeWindowsPermission"), nullptr);
        fits(width, "windows-permission");
        if (width == 960) {
            const auto stops = walkEveryControl("welcomePage");
            auto* check = stopNamed(stops, QStringLiteral("Check Again"));
            ASSERT_NE(check, nullptr);
            EXPECT_NE(stopNamed(stops, QStringLiteral("Open Desktop Settings")), nullptr);
            // Changing the field alone does nothing; the page finds the permission when the check
            // runs. The wide round triggers the check with the keyboard, the narrow one calls it
            // on the model.
            accessibilityStatus = PermissionStatus::granted;
            ASSERT_TRUE(focusByTab(check));
            QTest::keyClick(view.get(), Qt::Key_Space);
            settle();
        } else {
            accessibilityStatus = PermissionStatus::granted;
            welcomeModel->permission()->checkAccessibility();
            settle();
        }
        ASSERT_NE(welcomeModel->windowPractice(), nullptr) << "the permission found, the practice shows";
        EXPECT_FALSE(item("welcomeWindowsPermission")->isVisible());
        ASSERT_NE(item("welcomeQuickLayoutPractice"), nullptr);
        fits(width, "windows-practice-left");
        gesture(Activity::QuickLayoutInput::leftPressed, Activity::QuickLayoutPlacement::leftHalf);
        // The welcome model runs on the fixture's clock, so a second is advanced here and not
        // waited for.
        clock.advance(std::chrono::seconds(1));
        sendActivity(Activity::QuickLayoutPresented{});
        fits(width, "windows-practice-maximize");
        gesture(Activity::QuickLayoutInput::actionModifierPressed, Activity::QuickLayoutPlacement::maximized);
        // The same key a second time puts the window back, so this gesture reports `restored`
        // where the one before reported `maximized`. After both, the page lets the user go on.
        gesture(Activity::QuickLayoutInput::actionModifierPressed, Activity::QuickLayoutPlacement::restored);
        EXPECT_TRUE(welcomeModel->bottomBar()->isPrimaryEnabled());
        fits(width, "windows-practice-complete");

        welcomeModel->primary();
        settle();
        ASSERT_EQ(welcomeModel->page(), QStringLiteral("ready"));
        ASSERT_NE(item("welcomeReadyCard_1"), nullptr);
        EXPECT_EQ(accessibleName(item("welcomeReadyCard_1")), QStringLiteral("Window features, Quick Layout is ready."));
        EXPECT_EQ(accessibleName(item("welcomeReadyCard_0")), QStringLiteral("App shortcuts, Add your favorites anytime in Settings."));
        // Side by side, each whole, at both sizes.
        auto* first = item("welcomeReadyCard_0");
        auto* second = item("welcomeReadyCard_1");
        EXPECT_NEAR(first->mapToScene({0, 0}).y(), second->mapToScene({0, 0}).y(), 1);
        // At least 11 pixels must lie between the cards: if the first starts at 100 and is 280
        // wide, the second may start at 391 or later.
        EXPECT_GE(second->mapToScene({0, 0}).x(), first->mapToScene({first->width(), 0}).x() + 11);
        EXPECT_GE(first->width(), 280);
        fits(width, "ready-practised");
        // The shortcut practice was skipped, so its result is handed to the model directly. The
        // first card then changes from the invitation to add favorites to the shortcut and its
        // app.
        welcomeModel->reportShortcutSummary(WelcomeAppShortcutSummary{.appID = "bundle:org.mozilla.firefox",
                                                                      .appName = "Firefox",
                                                                      .shortcutText = "Ctrl+Alt+Super+F"});
        accessibilityStatus = PermissionStatus::deniedOrNotDetermined;
        welcomeModel->permission()->checkAccessibility();
        settle();
        EXPECT_EQ(accessibleName(item("welcomeReadyCard_0")), QStringLiteral("First shortcut, Ctrl+Alt+Super+F \u00B7 Firefox"));
        // The practice was completed in this round, but the permission has since been withdrawn,
        // and the card goes by the permission.
        EXPECT_EQ(accessibleName(item("welcomeReadyCard_1")),
                  QStringLiteral("Window features, Turn on Accessibility anytime in Settings."));
        EXPECT_EQ(item("welcomeReadySubtitle")->property("text").toString(),
                  QStringLiteral("Press Hyper with an app key to jump straight to it."));
        fits(width, "ready-shortcut-no-permission");
        view.reset();
        // The old model still holds this round's practice and shortcut summary. The next width
        // needs one without them to see the first states again.
        welcomeModel.reset();
    }
}

// The Hyper page waiting for the permission: its card is orange with the two permission buttons,
// both reached with Tab and named; the request looks at the key again. A tool found is named.
TEST_F(SettingsViewLoadTest, TheHyperPageAsksForThePermissionFromTheKeyboard) {
    hyperKeyStatus.set(CapsLockHyperKeyStatus::permissionRequired);
    // Two names, so the card's sentence has to join them with "and".
    detectedToolNames.set({"keyd", "xcape"});
    load();
    welcomeModel->primary();
    settle();
    QTest::qWait(400);
    ASSERT_NE(item("welcomePage_hyperSetup"), nullptr);
    EXPECT_TRUE(item("welcomeHyperPermissionActions")->isVisible());
    EXPECT_EQ(accessibleName(item("welcomeHyperToolsCard")),
              "Torvane found keyd and xcape. Keep your current setup, or let Torvane manage your Hyper key.");
    shoot("welcome-hyperSetup-permission");
    const auto stops = walkEveryControl("welcomePage");
    auto* request = stopNamed(stops, QStringLiteral("Allow Accessibility Access"));
    ASSERT_NE(request, nullptr);
    EXPECT_NE(stopNamed(stops, QStringLiteral("Open Desktop Settings")), nullptr);
    // Loading and walking the page may have logged calls of their own. Cleared here, the
    // comparison below shows that the key press caused exactly one request.
    calls.clear();
    ASSERT_TRUE(focusByTab(request));
    QTest::keyClick(view.get(), Qt::Key_Space);
    settle();
    // The permission prompt itself is an empty callback in welcomeServices, so the renewed look at
    // the Hyper key is the trace the request leaves.
    EXPECT_EQ(calls, std::vector<std::string>{"refreshHyperKey"});

    // Set through the observable, so the model hears of it at once and the page changes without
    // being loaded again.
    hyperKeyStatus.set(CapsLockHyperKeyStatus::active);
    settle();
    EXPECT_FALSE(item("welcomeHyperPermissionActions")->isVisible()) << "granted, the buttons go without leaving the page";
    EXPECT_NE(item("welcomePage_hyperSetup"), nullptr);
}

TEST_F(SettingsViewLoadTest, TheSidebarListsThePagesAndOpensTheLayoutPage) {
    completeOnboarding();
    load();
    for (const char* row : {"sidebarRow_general", "sidebarRow_layout", "sidebarRow_advanced", "sidebarRow_regression"}) {
        EXPECT_NE(item(row), nullptr) << row;
    }
    // load builds the sidebar for the debug variant, so the rows present and absent here are those
    // of that variant.
    EXPECT_EQ(item("sidebarRow_shortcutReplay"), nullptr);
    EXPECT_NE(item("sharePrompt"), nullptr);
    EXPECT_NE(item("profileHeader"), nullptr);

    click(item("sidebarRow_layout"));
    // The row changes the router's selection, and the page shown follows from it, so both are
    // checked.
    EXPECT_EQ(router.selection().value(), SettingsSection::layout);
    ASSERT_NE(item("layoutPage"), nullptr);
    EXPECT_NE(item("tidyUpSection"), nullptr);
    EXPECT_NE(item("layoutActionKeyRecorder"), nullptr);
    // The duration is stored in seconds and shown in milliseconds: a new store's 0.5 reads "500
    // ms".
    EXPECT_EQ(item("holdDurationRowValue")->property("text").toString(), "500 ms");
}

TEST_F(SettingsViewLoadTest, ALayoutSwitchWritesTheSettingAndDisablesItsSections) {
    completeOnboarding();
    router.selection().set(SettingsSection::layout);
    // The argument is the height; the width stays 960. In a window this tall, sections far down
    // the page can be clicked without scrolling.
    load(2000);
    auto* quickLayout = item("quickLayoutSection");
    ASSERT_NE(quickLayout, nullptr);
    EXPECT_TRUE(quickLayout->isEnabled());

    click(item("enableLayoutsRowSwitch"));
    // The click reaches the store through the updateLayoutEnabled action that load wires up. The
    // sections stay in place and are merely disabled, so the pointer taken above is still good.
    EXPECT_FALSE(store->settings().isLayoutEnabled);
    EXPECT_FALSE(quickLayout->isEnabled());
    EXPECT_FALSE(item("tidyUpSection")->isEnabled());

    click(item("holdDurationRowIncrement"));
    EXPECT_EQ(store->settings().quickLayoutHoldDuration, 0.5) << "a disabled stepper writes nothing";
}

TEST_F(SettingsViewLoadTest, TheStepperWritesOneStepAndShowsItsMilliseconds) {
    completeOnboarding();
    router.selection().set(SettingsSection::layout);
    load(2000);
    click(item("holdDurationRowIncrement"));
    // One step is 0.05 seconds, so 0.5 becomes 0.55 and reads "550 ms". The comparison is exact,
    // so the stored value has to be the very double that 0.55 gives.
    EXPECT_EQ(store->settings().quickLayoutHoldDuration, 0.55);
    EXPECT_EQ(item("holdDurationRowValue")->property("text").toString(), "550 ms");
}

TEST_F(SettingsViewLoadTest, TheRecorderTakesTheNextKeyAsTheActionKeyAndItsRemoveButtonGoesBackToShift) {
    completeOnboarding();
    router.selection().set(SettingsSection::layout);
    load(2000);
    auto* recorder = item("layoutActionKeyRecorder");
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(item("shortcutRecorderText")->property("text").toString(), "Shift");

    click(recorder);
    EXPECT_TRUE(recorder->property("isRecording").toBool());
    // Space is refused as an action key: the recorder marks it invalid but goes on recording, so
    // the K below is taken without another click.
    QTest::keyClick(view.get(), Qt::Key_Space);
    settle();
    EXPECT_TRUE(recorder->property("showsInvalidKey").toBool());
    QTest::keyClick(view.get(), Qt::Key_K);
    settle();
    EXPECT_FALSE(recorder->property("isRecording").toBool());
    // Both the key code and the written key are compared, so a binding with the right letter but
    // another code would fail.
    EXPECT_EQ(store->settings().layoutActionKey, LayoutActionKeySelection::custom(KeyBinding{.keyCode = 40, .key = "K"}));
    EXPECT_EQ(item("shortcutRecorderText")->property("text").toString(), "K");

    // Removing the custom key returns to the default, and the recorder shows "Shift" again as it
    // did at the start.
    click(item("shortcutRecorderRemoveButton"));
    EXPECT_FALSE(store->settings().layoutActionKey.isCustom());
    EXPECT_EQ(item("shortcutRecorderText")->property("text").toString(), "Shift");
}

}  // namespace
}  // namespace torvane::settings_view_load_tests
