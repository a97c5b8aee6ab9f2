/*
 * Drives temporary shortcuts through the whole coordinator on a simulated two-display desktop.
 * Each test assigns shortcuts by direct save, by command or from quick layout, then checks the
 * result code together with its side effects: the registry, the hotkey registrations, the notices,
 * the last action summary and the recorded telemetry. The paths share one registry and one set of
 * registrations, so firing, quitting an app or clearing has to leave both in step.
 */
#include <gtest/gtest.h>

#include "SwitchingTestSupport.hpp"

namespace torvane::temporary_shortcut_tests {
namespace {

namespace vk = os::vk;
using testing::SwitchingTest;
using Kind = AppSwitchResult::Kind;
using Result = TemporaryShortcutAssignmentResult;
using Strings = std::vector<std::string>;

// The program itself runs as Music on this desktop.
os::DesktopBuilder desktopWithProgram() {
    // Making Music the program's own app gives the tests a running app that must be refused as a
    // target.
    auto builder = testing::twoDisplayDesktop();
    builder.with([](os::DesktopDescription& d) { d.ownApplication = "org.example.music"; });
    return builder;
}

class TemporaryShortcutTest : public SwitchingTest {
protected:
    TemporaryShortcutTest() : SwitchingTest(desktopWithProgram()) {}

    SelectedWindow selected(std::string_view app, std::string_view title) {
        return SelectedWindow{windowSnapshot(app, title), runningApp(app)};
    }
    // Builds the target from the desktop's current window, so later changes to that window do not
    // alter a target already made.
    TransientShortcutTarget windowTarget(std::string_view app, std::string_view title) {
        return TransientShortcutTarget::window(windowFingerprint(selected(app, title)));
    }
    // Counts a registration only if it has both the temporary shortcut kind and the policy that
    // lets quick layout continue after focus. One registered with another policy would be missed,
    // and the expected count would fail.
    int registeredTemporaryShortcuts() const {
        return static_cast<int>(std::ranges::count_if(hotkeyEngine->shortcuts().registrations(), [](const auto& r) {
            return r.action.kind() == ShortcutRegistrationOwner::Kind::temporaryShortcut &&
                   r.interveningKeyPolicy == ModifierOnlyInterveningKeyPolicy::continueQuickLayoutAfterFocus;
        }));
    }
    // Returns a marker when no notice has been shown, since calling back() on an empty list is
    // undefined.
    std::string lastNoticeTitle() const {
        return notices.presentations().empty() ? "<none>" : notices.presentations().back().content.title;
    }
};

TEST_F(TemporaryShortcutTest, AWindowShortcutIsAssignedFiredAndRemovedWithItsNoticeWhenTheWindowCloses) {
    ASSERT_EQ(coordinator->collaborators().temporaryShortcuts.saveTemporaryShortcut(vk::k, "K", runningApp("Mail"), windowTarget("Mail", "Inbox")),
              Result::assigned);
    EXPECT_EQ(registeredTemporaryShortcuts(), 1);
    ASSERT_FALSE(notices.presentations().empty());
    // The notice keeps its placeholders and arguments apart, key first and target second, so that
    // the inserted parts can be highlighted. A window target is named by its title, Inbox, not by
    // its app.
    EXPECT_EQ(notices.presentations().back(),
              (RecordingTransientNoticePresenter::Presentation{
                  {"%@ temporarily opens %@", {"Hyper + K", "Inbox"},
                   TransientShortcutNoticeHighlightLayout::localizedPlaceholder, TransientShortcutNoticeRole::success()},
                  TransientNoticeDisplayDuration::brief,
                  std::nullopt}));
    EXPECT_EQ(coordinator->lastActionSummary(), "Temporary shortcut saved: Hyper + K");
    EXPECT_EQ(parameterValues("settings.changed", "setting"), Strings{"transientAppShortcut"});

    // Taken as a copy because firing it after the window has closed removes the entry from the
    // registry; a reference would then dangle.
    const TransientAppShortcut shortcut = coordinator->collaborators().temporaryShortcuts.temporaryShortcutRegistry().shortcuts.at(0);
    auto fired = run(coordinator->collaborators().temporaryShortcuts.triggerTemporaryShortcut(shortcut));
    EXPECT_EQ(fired.kind(), Kind::focused);
    EXPECT_EQ(frontmostName(), "Mail");
    EXPECT_EQ(focusedTitle("Mail"), "Inbox");
    EXPECT_EQ(coordinator->lastActionSummary(), "Focused Inbox");
    EXPECT_EQ(switchingResults(), Strings{"focusedTransientWindowShortcut"});

    desktop.closeWindow(*desktop.windowTitled("Inbox"));
    settle();
    // Firing the copy again reaches the case where the app still runs but the pinned window is
    // gone. The outcome is noSelectableWindows rather than a focus failure, and the shortcut is
    // dropped along with its key.
    fired = run(coordinator->collaborators().temporaryShortcuts.triggerTemporaryShortcut(shortcut));
    EXPECT_EQ(fired.kind(), Kind::noSelectableWindows);
    EXPECT_EQ(notices.presentations().back(),
              (RecordingTransientNoticePresenter::Presentation{
                  {"Pinned window closed", {}, TransientShortcutNoticeHighlightLayout::trailing,
                   TransientShortcutNoticeRole::warning("xmark.circle.fill")},
                  TransientNoticeDisplayDuration::extended,
                  std::nullopt}));
    EXPECT_EQ(coordinator->lastActionSummary(), "Pinned window closed");
    EXPECT_TRUE(coordinator->collaborators().temporaryShortcuts.temporaryShortcutRegistry().shortcuts.empty());
    EXPECT_EQ(registeredTemporaryShortcuts(), 0) << "its key no longer fires";
}

TEST_F(TemporaryShortcutTest, AFocusThatFailsIsNotReportedAsASuccess) {
    ASSERT_EQ(coordinator->collaborators().temporaryShortcuts.saveTemporaryShortcut(vk::k, "K", runningApp("Mail"), windowTarget("Mail", "Inbox")),
              Result::assigned);
    // The window still exists here but Mail rejects focus. Unlike a closed window, this may pass,
    // so the failure is reported and the shortcut is kept.
    refuseFocus(*desktop.pidOfApp("Mail"));
    const auto fired = run(coordinator->collaborators().temporaryShortcuts.triggerTemporaryShortcut(coordinator->collaborators().temporaryShortcuts.temporaryShortcutRegistry().shortcuts.at(0)));
    EXPECT_EQ(fired.kind(), Kind::focusFailed);
    EXPECT_EQ(coordinator->lastActionSummary(), "Could not focus Inbox");
    EXPECT_EQ(switchingResults(), Strings{"focusFailedTransientWindowShortcut"});
    EXPECT_EQ(coordinator->collaborators().temporaryShortcuts.temporaryShortcutRegistry().shortcuts.size(), 1u) << "the shortcut stays";
}

TEST_F(TemporaryShortcutTest, TakenKeysAndThisProgramAreRefused) {
    changeSettings([](AppSettings& s) { s.bindings = {binding(1, "Mail", "org.example.mail")}; });  // on M
    // M belongs to a configured app shortcut, so the save is refused before anything is stored.
    // The notice stays until replaced, unlike the brief one for a success.
    EXPECT_EQ(coordinator->collaborators().temporaryShortcuts.saveTemporaryShortcut(vk::m, "M", runningApp("Notes"), TransientShortcutTarget::app()),
              Result::keyUnavailable);
    EXPECT_EQ(lastNoticeTitle(), "Key already used");
    EXPECT_EQ(notices.presentations().back().duration, TransientNoticeDisplayDuration::untilReplaced);
    EXPECT_EQ(coordinator->lastActionSummary(), "Key already used");
    EXPECT_TRUE(coordinator->collaborators().temporaryShortcuts.temporaryShortcutRegistry().shortcuts.empty());

    // Another temporary shortcut's key is taken too; its own key may be given to it again.
    ASSERT_EQ(coordinator->collaborators().temporaryShortcuts.saveTemporaryShortcut(vk::k, "K", runningApp("Notes"), TransientShortcutTarget::app()),
              Result::assigned);
    EXPECT_EQ(coordinator->collaborators().temporaryShortcuts.saveTemporaryShortcut(vk::k, "K", runningApp("Mail"), TransientShortcutTarget::app()),
              Result::keyUnavailable);
    // Notes already holds K for the same app target, so its own claim is ignored and the save
    // replaces the entry. The final size of 1 confirms that no second entry was added.
    EXPECT_EQ(coordinator->collaborators().temporaryShortcuts.saveTemporaryShortcut(vk::k, "K", runningApp("Notes"), TransientShortcutTarget::app()),
              Result::assigned);

    // This program is no target, whether a window of it or the app is named.
    const auto music = runningApp("Music");
    EXPECT_EQ(coordinator->collaborators().temporaryShortcuts.saveTemporaryShortcut(vk::j, "J", music, TransientShortcutTarget::app()), Result::invalidTarget);
    // Only the owner process is filled in, so the refusal cannot depend on finding a real window.
    WindowFingerprint ownWindow;
    ownWindow.ownerPID = music.processIdentifier;
    EXPECT_EQ(coordinator->collaborators().temporaryShortcuts.saveTemporaryShortcut(vk::j, "J", music, TransientShortcutTarget::window(ownWindow)),
              Result::invalidTarget);
    const auto request = AppSwitchRequest{music.identity(), std::nullopt, MinimizedWindowPolicy::ignoreWhenCycling,
                                          AppSwitchSource::commandLine};
    // The command path must reach the same refusal when the app is named in a request instead of
    // being passed as a running app.
    EXPECT_EQ(coordinator->performShortcutCommand(vk::j, "J", false, request), Result::invalidTarget);
    EXPECT_EQ(coordinator->collaborators().temporaryShortcuts.temporaryShortcutRegistry().shortcuts.size(), 1u);
}

TEST_F(TemporaryShortcutTest, TheCommandBindsTheFrontAppOrItsFocusedWindow) {
    // The true flag asks for the focused window and the missing request means the app in front, so
    // the shortcut is pinned to Note A of Notes.
    EXPECT_EQ(coordinator->performShortcutCommand(vk::j, "J", true, std::nullopt), Result::assigned);
    ASSERT_EQ(coordinator->collaborators().temporaryShortcuts.temporaryShortcutRegistry().shortcuts.size(), 1u);
    const auto& shortcut = coordinator->collaborators().temporaryShortcuts.temporaryShortcutRegistry().shortcuts[0];
    EXPECT_EQ(shortcut.app.fallbackName, "Notes");
    ASSERT_TRUE(shortcut.target.fingerprint);
    EXPECT_EQ(shortcut.target.fingerprint->title, "Note A");

    const auto calendar = AppSwitchRequest{AppIdentity{"org.example.calendar", std::nullopt, "Calendar"}, std::nullopt,
                                           MinimizedWindowPolicy::ignoreWhenCycling, AppSwitchSource::commandLine};
    // An app named in the request has to be running, because a temporary shortcut is tied to a
    // process id.
    EXPECT_EQ(coordinator->performShortcutCommand(vk::l, "L", false, calendar), Result::appNotRunning);
    desktop.permissions().setAccessibilityTrusted(false);
    // Pinning the focused window needs accessibility access, so the command stops with its own
    // result when that is withdrawn.
    EXPECT_EQ(coordinator->performShortcutCommand(vk::l, "L", true, std::nullopt), Result::accessibilityRequired);
}

// Mail holds two window shortcuts and Notes one app shortcut. Removing by Mail's process id takes
// both of the first and leaves one registration. Clearing returns true while there is something to
// clear and false on the second call.
TEST_F(TemporaryShortcutTest, AQuittingAppTakesItsShortcutsAlong) {
    ASSERT_EQ(coordinator->collaborators().temporaryShortcuts.saveTemporaryShortcut(vk::k, "K", runningApp("Mail"), windowTarget("Mail", "Inbox")),
              Result::assigned);
    ASSERT_EQ(coordinator->collaborators().temporaryShortcuts.saveTemporaryShortcut(vk::j, "J", runningApp("Mail"), windowTarget("Mail", "Drafts")),
              Result::assigned);
    ASSERT_EQ(coordinator->collaborators().temporaryShortcuts.saveTemporaryShortcut(vk::l, "L", runningApp("Notes"), TransientShortcutTarget::app()),
              Result::assigned);
    EXPECT_FALSE(coordinator->collaborators().temporaryShortcuts.removeTemporaryShortcuts(999));
    EXPECT_TRUE(coordinator->collaborators().temporaryShortcuts.removeTemporaryShortcuts(*desktop.pidOfApp("Mail")));
    EXPECT_EQ(registeredTemporaryShortcuts(), 1);
    EXPECT_TRUE(coordinator->clearTemporaryShortcuts());
    EXPECT_FALSE(coordinator->clearTemporaryShortcuts());
    EXPECT_EQ(registeredTemporaryShortcuts(), 0);
}

TEST_F(TemporaryShortcutTest, QuickLayoutOffersFreeKeysForItsTargetAndAssignsThePressedOne) {
    changeSettings([](AppSettings& s) { s.bindings = {binding(1, "Mail", "org.example.mail")}; });  // on M
    quickLayout.openQuickLayout(selected("Mail", "Inbox"), false);
    // Free keys are offered only while the overlay is visible, which the second argument of
    // openQuickLayout controls; a selected window alone is not enough.
    EXPECT_TRUE(coordinator->collaborators().temporaryShortcuts.quickLayoutTemporaryShortcutKeys().empty()) << "not while the overlay is hidden";
    quickLayout.openQuickLayout(selected("Mail", "Inbox"), true);
    const auto keys = coordinator->collaborators().temporaryShortcuts.quickLayoutTemporaryShortcutKeys();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front().key, "A");
    EXPECT_EQ(std::ranges::count(keys, KeyBinding{vk::m, "M"}), 0);

    // Assigning from quick layout takes its target from the selected window, so only the key is
    // passed. The session is then cancelled without animation or telemetry, as it ended in an
    // assignment and not in a user's cancel.
    coordinator->collaborators().temporaryShortcuts.assignTemporaryShortcutFromQuickLayout(vk::a, "A");
    EXPECT_EQ(quickLayout.callsStartingWith("cancelQuickLayout("), Strings{"cancelQuickLayout(animated=false, telemetry=false)"});
    ASSERT_EQ(coordinator->collaborators().temporaryShortcuts.temporaryShortcutRegistry().shortcuts.size(), 1u);
    EXPECT_EQ(coordinator->collaborators().temporaryShortcuts.temporaryShortcutRegistry().shortcuts[0].target, windowTarget("Mail", "Inbox"));

    // A window of this program is offered nothing.
    const SelectedWindow own{WindowSnapshot{}, runningApp("Music")};
    quickLayout.openQuickLayout(own, true);
    EXPECT_TRUE(coordinator->collaborators().temporaryShortcuts.quickLayoutTemporaryShortcutKeys().empty());
    EXPECT_FALSE(coordinator->collaborators().temporaryShortcuts.canAddTemporaryShortcut(own));
    EXPECT_TRUE(coordinator->collaborators().temporaryShortcuts.canAddTemporaryShortcut(selected("Notes", "Note B")));
}

}  // namespace
}  // namespace torvane::temporary_shortcut_tests
