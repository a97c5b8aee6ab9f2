// The welcome's first-shortcut page in the settings window's views, over the test's catalog, a
// settings file and an activity feed the test publishes to, drawn offscreen: the keyboard alone
// takes the user through it, every stop is named, and every state is drawn at the window's
// first and smallest widths.

#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "Features/Settings/Views/SettingsViewFixture.hpp"
#include "OS/KeyCodes.hpp"

namespace torvane::welcome_first_shortcut_practice_view_tests {
namespace {

using Activity = AppSwitchCoordinatorActivity;

class WelcomeFirstShortcutPracticeViewTest : public testing::SettingsViewFixture {
protected:
    // The welcome at its practice page, with two apps open and a few installed, the Hyper key on
    // Caps Lock and shortcuts written as the X11 desktop writes them.
    WelcomeShortcutPracticePageModel& open(int width = 960) {
        shortcutNaming = ShortcutNaming{ShortcutNamingStyle::desktopNames};
        hyperKeyStatus.set(CapsLockHyperKeyStatus::active);
        if (!store) makeStore();
        catalog.setInstalledApps({app("Files", "org.gnome.Nautilus"), app("Firefox", "firefox"),
                                  app("Terminal", "org.gnome.Terminal"), app("Text Editor", "org.gnome.TextEditor"),
                                  app("Spotify", "spotify"), app("Slack", "slack"), app("Torvane", "dev.brandvik.Torvane")});
        std::vector<RunningAppSnapshot> running;
        for (const auto& [name, identifier] : std::vector<std::pair<std::string, std::string>>{
                 {"Terminal", "org.gnome.Terminal"}, {"Firefox", "firefox"}, {"Torvane", "dev.brandvik.Torvane"}}) {
            RunningAppSnapshot snapshot;
            snapshot.localizedName = name;
            snapshot.bundleIdentifier = identifier;
            running.push_back(snapshot);
        }
        runningApps.set(running);
        load(620, width);
        welcomeModel->primary();
        welcomeModel->primary();
        settle();
        QTest::qWait(350);
        EXPECT_NE(item("welcomePage_firstShortcut"), nullptr);
        return *welcomeModel->shortcutPractice();
    }
    QString pickerSectionNames(const WelcomeShortcutPracticePageModel& practice) {
        QStringList names;
        for (const auto& section : practice.picker()->sections()) {
            const auto map = section.toMap();
            QStringList apps;
            for (const auto& app : map.value("apps").toList()) apps << app.toMap().value("name").toString();
            names << map.value("title").toString() + ": " + apps.join(", ");
        }
        return names.join(" | ");
    }
    std::optional<AppBinding> bindingOf(const std::string& identifier) {
        for (const auto& binding : store->settings().bindings) {
            if (binding.app.bundleIdentifier == identifier) return binding;
        }
        return std::nullopt;
    }
};

// With the keyboard alone: the picker is opened with Return, searched and chosen with Return; the
// recorder records at once; the pill listens for the new shortcut and the engine's firing completes
// the practice, which the bottom bar's "Continue" then follows. Every stop on the way is named.
TEST_F(WelcomeFirstShortcutPracticeViewTest, TheKeyboardAloneMakesTheFirstShortcut) {
    auto& practice = open();
    EXPECT_EQ(pickerSectionNames(practice), "Open now: Terminal, Firefox | Suggested: Files, Slack, Text Editor, Spotify")
        << "the program itself is never offered";
    auto stops = walkEveryControl("welcomePage");
    auto* trigger = stopNamed(stops, QStringLiteral("Choose an app"));
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(stopNamed(stops, QStringLiteral("Pick an app")), nullptr) << "the current tile is no stop";
    EXPECT_EQ(accessibleName(item("welcomeShortcutCard")), "Pick an app");
    EXPECT_EQ(accessibleDescription(item("welcomeShortcutTile_0")), "Current step");
    EXPECT_EQ(accessibleDescription(item("welcomeShortcutTile_2")), "Up next");

    ASSERT_TRUE(focusByTab(trigger));
    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();
    ASSERT_TRUE(practice.picker()->isPresented());
    for (const char key : std::string("fire")) QTest::keyClick(view.get(), key);
    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(practice.picker()->isPresented());
    ASSERT_EQ(practice.step(), "recordKey");
    EXPECT_EQ(practice.cardTitle(), "Give Firefox a key");
    EXPECT_EQ(practice.cardText(), "Press the key you want to pair with Caps Lock.");
    EXPECT_EQ(welcomeModel->journey().shortcutSummary, std::nullopt);

    QTest::qWait(250);
    auto* recorder = item("welcomeShortcutRecorder");
    ASSERT_NE(recorder, nullptr);
    EXPECT_TRUE(recorder->property("isRecording").toBool()) << "the recorder records as soon as it shows";
    EXPECT_EQ(accessibleName(recorder), "Shortcut for Firefox");
    calls.clear();
    pressKey(Qt::Key_K, 45, Qt::NoModifier, "k");
    ASSERT_TRUE(bindingOf("firefox").has_value());
    EXPECT_EQ(bindingOf("firefox")->keyBinding.keyCode, os::vk::k);
    EXPECT_EQ(calls, (std::vector<std::string>{"clearPendingShortcutGroupSelection", "registerHotkeys"}));
    ASSERT_EQ(practice.step(), "pressShortcut");
    EXPECT_EQ(practice.cardText(), "Press Caps Lock + K to bring Firefox forward.");
    EXPECT_EQ(accessibleName(item("welcomeListeningIndicator")), "Press Caps Lock + K");

    const auto id = bindingOf("firefox")->id;
    publishActivity(Activity::AppShortcutTriggered{id});
    settle();
    EXPECT_EQ(accessibleName(item("welcomeListeningIndicator")), QString::fromUtf8("Switching apps\u2026"));
    publishActivity(Activity::AppShortcutCompleted{id, Activity::AppShortcutOutcome::succeeded});
    settle();
    EXPECT_EQ(practice.step(), "complete");
    EXPECT_EQ(welcomeModel->journey().shortcutSummary,
              (WelcomeAppShortcutSummary{"bundle:firefox", "Firefox", "Caps Lock + K"}));
    clock.advance(std::chrono::milliseconds(649));
    EXPECT_EQ(std::ranges::count(calls, "showWelcome"), 0);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(std::ranges::count(calls, "showWelcome"), 1) << "the settings window comes back at the welcome";

    // The walk starts from the window's last stop, so that it begins at the window's top.
    settle();
    ASSERT_TRUE(focusByTab(item("welcomePrimaryButton")));
    stops = walkEveryControl("welcomePage");
    auto* first = stopNamed(stops, QStringLiteral("Pick an app"));
    ASSERT_NE(first, nullptr) << "a done tile is a stop";
    EXPECT_EQ(accessibleDescription(first), "Completed");
    EXPECT_EQ(stopNamed(stops, QStringLiteral("Skip practice")), nullptr);
    auto* next = stopNamed(stops, QStringLiteral("Continue"));
    ASSERT_NE(next, nullptr);

    // Back to the app choice from its tile: the host's summary is withdrawn, the app stays chosen.
    ASSERT_TRUE(focusByTab(first));
    QTest::keyClick(view.get(), Qt::Key_Space);
    settle();
    EXPECT_EQ(practice.step(), "chooseApp");
    EXPECT_EQ(practice.navigationDirection(), "backward");
    EXPECT_EQ(welcomeModel->journey().shortcutSummary, std::nullopt);
    EXPECT_EQ(practice.selectedAppName(), "Firefox");
    EXPECT_FALSE(welcomeModel->bottomBar()->isPrimaryEnabled());
}

// The page follows the catalog while it shows: a chosen app uninstalled (once no rescan runs)
// takes the page back to the app choice; an app with a working shortcut goes straight to trying
// it; leaving the page closes the picker and stops listening.
TEST_F(WelcomeFirstShortcutPracticeViewTest, ThePageFollowsTheCatalogAndItsActivePage) {
    auto& practice = open();
    EXPECT_NE(std::ranges::find(calls, "refreshRunningApps"), calls.end()) << "the running apps are read as the page shows";
    EXPECT_NE(std::ranges::find(calls, "refreshApps"), calls.end()) << "and the installed ones rescanned when due";
    practice.chooseApp("bundle:org.gnome.TextEditor");
    ASSERT_EQ(practice.step(), "recordKey");
    catalog.setInstalledApps({app("Files", "org.gnome.Nautilus"), app("Firefox", "firefox")});
    settle();
    EXPECT_EQ(practice.step(), "chooseApp");
    EXPECT_EQ(practice.selectedAppId(), "");
    EXPECT_EQ(practice.picker()->apps().size(), 2);

    store->shortcuts().assignShortcut(AppIdentity{.bundleIdentifier = "firefox", .bundleURL = std::nullopt, .fallbackName = "Firefox"},
                          os::vk::f, "f", HyperShortcutLayer::base);
    practice.chooseApp("bundle:firefox");
    EXPECT_EQ(practice.step(), "pressShortcut") << "a working shortcut is tried at once";
    EXPECT_EQ(practice.cardText(), "Press Caps Lock + F to bring Firefox forward.");
    failures.set({ShortcutRegistrationFailure{.owner = ShortcutRegistrationOwner::appBinding(bindingOf("firefox")->id),
                                              .label = "Firefox",
                                              .shortcutDisplayText = "Ctrl+Alt+Super+F",
                                              .reason = ShortcutRegistrationFailureReason::systemRejected}});
    practice.selectCompletedStep(0);
    practice.chooseApp("bundle:firefox");
    EXPECT_EQ(practice.step(), "recordKey") << "a refused shortcut is recorded again";
    EXPECT_EQ(practice.recorder()->recordKeyNotice(), "Key unavailable");

    practice.picker()->setPresented(true);
    welcomeModel->back();
    settle();
    EXPECT_FALSE(practice.isActive());
    EXPECT_FALSE(practice.picker()->isPresented());
    publishActivity(Activity::AppShortcutTriggered{bindingOf("firefox")->id});
    EXPECT_FALSE(practice.practice().isAwaitingSwitchResult) << "an inactive page ignores the feed";
}

// Every state of the practice, drawn at the window's first and smallest widths; with
// TORVANE_VIEW_SHOTS set each is saved. The notes and the pill read as they should.
TEST_F(WelcomeFirstShortcutPracticeViewTest, EveryStateIsDrawn) {
    for (const int width : {960, 760}) {
        auto& practice = open(width);
        const auto shot = [&](const char* state) {
            settle();
            QTest::qWait(300);
            shoot(QStringLiteral("welcome-firstShortcut-%1-%2").arg(state).arg(width));
        };
        shot("chooseApp");
        practice.picker()->setPresented(true);
        shot("picker");
        practice.picker()->setPresented(false);

        // A key Files already uses, then Spotify on the second layer.
        AppSettings secondLayer = store->settings();
        secondLayer.isSecondHyperLayerEnabled = true;
        store->setSettings(secondLayer);
        store->shortcuts().assignShortcut(AppIdentity{.bundleIdentifier = "org.gnome.Nautilus", .bundleURL = std::nullopt, .fallbackName = "Files"}, os::vk::j, "j",
                              HyperShortcutLayer::base);
        practice.chooseApp("bundle:spotify");
        shot("recordKey");
        practice.recordShortcut(static_cast<int>(os::vk::j), "j", 0);
        EXPECT_EQ(practice.step(), "recordKey");
        EXPECT_EQ(practice.recorder()->recordKeyNotice(), "Key already used");
        EXPECT_TRUE(item("welcomeRecordKeyNotice")->isVisible());
        shot("recordKey-conflict");

        practice.recordShortcut(static_cast<int>(os::vk::s), "s", 1);
        ASSERT_EQ(practice.step(), "pressShortcut") << practice.recorder()->recordKeyNotice().toStdString();
        EXPECT_EQ(practice.cardText(), "Press Caps Lock + Left Shift + S to bring Spotify forward.");
        shot("pressShortcut");
        const auto id = bindingOf("spotify")->id;
        publishActivity(Activity::AppShortcutTriggered{id});
        shot("pressShortcut-switching");
        publishActivity(Activity::AppShortcutCompleted{id, Activity::AppShortcutOutcome::failed});
        EXPECT_TRUE(item("welcomeSwitchFailedNote")->isVisible());
        shot("pressShortcut-failed");
        publishActivity(Activity::AppShortcutTriggered{id});
        EXPECT_FALSE(item("welcomeSwitchFailedNote")->isVisible()) << "the next press clears the note";
        publishActivity(Activity::AppShortcutCompleted{id, Activity::AppShortcutOutcome::succeeded});
        EXPECT_EQ(practice.cardText(), "From any app, Caps Lock + Left Shift + S now brings Spotify forward.");
        shot("complete");

        auto* bar = item("welcomeBottomBar");
        ASSERT_NE(bar, nullptr);
        EXPECT_LE(bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height())).bottom(), 620.5);
        view.reset();
        welcomeModel.reset();
        AppSettings settings = store->settings();
        settings.bindings.clear();
        store->setSettings(settings);
    }
}

}  // namespace
}  // namespace torvane::welcome_first_shortcut_practice_view_tests
