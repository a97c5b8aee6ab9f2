/*
 * Checks a full registration pass through the coordinator: which shortcuts reach the simulated
 * system, in what order, and which refusals are reported. The fixture sets up one example of each
 * outcome, namely registered, skipped in silence and refused. A pass reads the current settings
 * and the visible overlay mode, so tests change those first and then call registerHotkeys. Later
 * passes are compared with earlier ones to show that unchanged shortcuts keep their hot keys.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "SwitchingTestSupport.hpp"

namespace torvane::shortcut_registration_tests {
namespace {

namespace vk = os::vk;
using testing::SwitchingTest;
using Strings = std::vector<std::string>;
using Owner = ShortcutRegistrationOwner;

// Command, Control and Option: the Hyper chord of the default settings.
constexpr os::CarbonModifiers hyperMask = 0x1900;

class ShortcutRegistrationTest : public SwitchingTest {
protected:
    ShortcutRegistrationTest() : SwitchingTest(testing::twoDisplayDesktop()) {
        changeSettings([&](AppSettings& s) {
            s.usesInternalHyperKey = false;  // the second layer stays unavailable
            // The number passed to binding decides the order among app shortcuts, not the place in
            // the list: Calendar has 0 and is added last, yet its C is registered before Mail's M.
            auto mail = binding(1, "Mail", "org.example.mail");
            mail.keyBinding = KeyBinding{vk::m, "M"};
            auto notes = binding(2, "Notes", "org.example.notes");
            notes.keyBinding = KeyBinding{vk::n, "N"};
            // Needs the second layer, which the setting above makes unavailable, so N stays
            // unregistered until a test enables both the built-in Hyper key and that layer.
            notes.shortcutLayer = HyperShortcutLayer::second;
            auto music = binding(3, "Music", "org.example.music");
            music.keyBinding = KeyBinding{vk::h, "H"};  // a Quick Layout vim navigation key
            auto calendar = binding(0, "Calendar", "org.example.calendar");
            calendar.keyBinding = KeyBinding{vk::c, "C"};
            s.bindings = {mail, notes, music, calendar};

            // Has a usable key, but the system refuses it below, so it ends as a failure.
            DestinationBinding downloads;
            downloads.id = testing::numbered(20);
            downloads.customDisplayName = "Downloads";
            downloads.keyBinding = KeyBinding{vk::d, "D"};
            // Keeps no key, so a pass skips it without counting it as a failure.
            DestinationBinding unassigned;
            unassigned.id = testing::numbered(21);
            s.destinationBindings = {downloads, unassigned};

            AppShortcutGroup browsers;
            browsers.id = testing::numbered(30);
            // Contains only whitespace, so the failure report has to fall back to the generic name
            // Shortcut Group.
            browsers.name = " \n ";
            browsers.keyBinding = KeyBinding{vk::g, "G"};
            s.shortcutGroups = {browsers};

            // Reserves H for navigation while layout is on, which is what keeps the Music shortcut
            // out of the first pass.
            s.usesVimNavigationKeys = true;
            s.windowHistoryBackShortcut = KeyBinding{vk::leftBracket, "["};
            s.windowHistoryForwardShortcut = KeyBinding{vk::rightBracket, "]"};
            s.cycleAppWindowsShortcut = KeyBinding{vk::grave, "`"};
            s.cycleWorkspaceWindowsShortcut = KeyBinding{vk::w, "W"};
        });
        // A refusal applies to one key together with one set of modifiers, so these two block only
        // G and D pressed with the Hyper chord.
        desktop.keyboard().hotKeys().refuseHotKey(vk::g, hyperMask);
        desktop.keyboard().hotKeys().refuseHotKey(vk::d, hyperMask);
    }

    // Each registration as "<kind> <key><layer mark><policy mark>", in registration order.
    Strings registrations() const {
        Strings lines;
        for (const auto& registration : hotkeyEngine->shortcuts().registrations()) {
            // Turns the policy into the continue mark, which the tests expect on app and
            // destination shortcuts but not on groups, history or cycling keys.
            const bool continues =
                registration.interveningKeyPolicy == ModifierOnlyInterveningKeyPolicy::continueQuickLayoutAfterFocus;
            lines.push_back(fmt::format("{} {}{}{}", registration.action.kindName(), registration.shortcut.keyBinding.key,
                                        registration.shortcut.layer == HyperShortcutLayer::second ? "/2" : "",
                                        continues ? " +continue" : ""));
        }
        return lines;
    }
};

TEST_F(ShortcutRegistrationTest, APassRegistersEveryEligibleShortcutInOrderAndReportsOnlyRefusals) {
    coordinator->registerHotkeys();

    // The second-layer Notes key (layer unavailable), Music on the reserved H and the destination
    // without a key are skipped without a trace; the refused destination and group are not
    // registered and become failures.
    EXPECT_EQ(registrations(), (Strings{"windowHistoryBack [", "windowHistoryForward ]", "layoutCreatorShortcut Space",
                                        "quickLayoutTidyUpShortcut Return", "appShortcut C +continue",
                                        "appShortcut M +continue", "cycleAppWindows `", "cycleWorkspaceWindows W"}));
    // Only the two refusals appear. The skipped Notes, Music and unassigned destination do not
    // count as failures.
    const auto& failures = coordinator->registrationOutcome().failures;
    ASSERT_EQ(failures.size(), 2u);
    // The shortcut text lists the modifier signs for Command, Control and Option, followed by the
    // key.
    EXPECT_EQ(failures[0], (ShortcutRegistrationFailure{Owner::destinationBinding(testing::numbered(20)), "Downloads",
                                                        "\u2318\u2303\u2325D"}));
    EXPECT_EQ(failures[1], (ShortcutRegistrationFailure{Owner::shortcutGroup(testing::numbered(30)), "Shortcut Group",
                                                        "\u2318\u2303\u2325G"}));
    EXPECT_EQ(logs.withPrefix("Hotkeys", "Hotkey registration failed for "),
              (Strings{"Hotkey registration failed for Downloads: Could not register destination:" +
                           testing::numbered(20).text() + ". The desktop returned -9878.",
                       "Hotkey registration failed for Shortcut Group: Could not register app-group:" +
                           testing::numbered(30).text() + ". The desktop returned -9878."}));
    // The telemetry values carry the kind of shortcut only, while the log lines above also carry
    // the display name and the id.
    EXPECT_EQ(parameterValues("hotkey.registrationFailed", "shortcut"), (Strings{"destinationShortcut", "shortcutGroup"}));
    EXPECT_EQ(quickLayout.callsStartingWith("resetQuickLayoutContinuation"),
              Strings{"resetQuickLayoutContinuation(cancelsHold=false)"})
        << "the hold itself is left alone";

    // The modifier-only hold and both overlay control sets come with the pass.
    ASSERT_TRUE(hotkeyEngine->modifierOnlyRegistration());
    // The hold is enabled because layout is on; the next test shows the registration surviving
    // with its hold disabled.
    EXPECT_TRUE(hotkeyEngine->modifierOnlyRegistration()->isHoldEnabled);
    ASSERT_TRUE(hotkeyEngine->overlayControls().appliedQuickLayoutConfiguration());
    EXPECT_TRUE(hotkeyEngine->overlayControls().appliedQuickLayoutConfiguration()->isEnabled);
    // Both control sets are applied even though no creator is visible. The creator's set is then
    // present but disabled, which is not the same as having no configuration.
    ASSERT_TRUE(hotkeyEngine->overlayControls().appliedLayoutCreatorConfiguration());
    EXPECT_FALSE(hotkeyEngine->overlayControls().appliedLayoutCreatorConfiguration()->isEnabled);
    EXPECT_EQ(workspaces.calls, Strings{"updateLayoutCreatorFocusMonitor(false)"});
}

TEST_F(ShortcutRegistrationTest, EveryChangeRunsTheWholePassAgain) {
    coordinator->registerHotkeys();
    int outcomeChanges = 0;
    // Observes from after the first pass, so that pass and its two failures are not counted.
    auto subscription = coordinator->observeRegistrationOutcome([&](const auto&) { ++outcomeChanges; });

    // Layout off: no Layout Creator, Tidy Up or workspace-cycling key; H is no longer reserved;
    // the second layer comes with the built-in Hyper key; the refusals are lifted.
    desktop.keyboard().hotKeys().allowHotKey(vk::g, hyperMask);
    // Lifting a refusal registers nothing by itself; the shortcut is tried again in the next pass.
    desktop.keyboard().hotKeys().allowHotKey(vk::d, hyperMask);
    changeSettings([](AppSettings& s) {
        s.isLayoutEnabled = false;
        s.usesInternalHyperKey = true;
        s.isSecondHyperLayerEnabled = true;
    });
    coordinator->registerHotkeys();
    // Compared with the first pass, Space, Return and W are gone with layout, N arrives on the
    // second layer, H is free for Music, and D and G are accepted. The groups still come after the
    // destinations and before window cycling.
    EXPECT_EQ(registrations(), (Strings{"windowHistoryBack [", "windowHistoryForward ]", "appShortcut C +continue",
                                        "appShortcut M +continue", "appShortcut N/2 +continue", "appShortcut H +continue",
                                        "destinationShortcut D +continue", "shortcutGroup G", "cycleAppWindows `"}));
    EXPECT_TRUE(coordinator->registrationOutcome().failures.empty());
    // Two failures disappeared, but the pass reports its outcome once as a whole.
    EXPECT_EQ(outcomeChanges, 1);
    EXPECT_FALSE(hotkeyEngine->overlayControls().appliedQuickLayoutConfiguration()) << "no control keys while layout is off";
    ASSERT_TRUE(hotkeyEngine->modifierOnlyRegistration()) << "history taps still want the hold";
    EXPECT_FALSE(hotkeyEngine->modifierOnlyRegistration()->isHoldEnabled);

    // Shift among the app modifiers takes the second layer away again, and Shift alone makes no
    // modifier-only shortcut.
    changeSettings([](AppSettings& s) { s.appShortcutModifiers = ShortcutModifierSet{.shift = true}; });
    coordinator->registerHotkeys();
    // Only Shift has changed since the previous pass, in which N was registered, so its absence
    // comes from the modifiers and not from the layer setting.
    EXPECT_EQ(std::ranges::count(registrations(), std::string("appShortcut N/2 +continue")), 0);
    EXPECT_FALSE(hotkeyEngine->modifierOnlyRegistration());
    // The event tap goes together with the registration, although the history shortcuts are still
    // set.
    EXPECT_FALSE(hotkeyEngine->modifierOnlyEventTap());
}

// A pass touches only the shortcuts that changed: one registered as before keeps its system hot
// key and is not logged again (nor are the overlay control keys taken again), while the pass
// still ends as a full one would, in its order, with the refused shortcuts tried again.
TEST_F(ShortcutRegistrationTest, APassChangesOnlyTheShortcutsThatChanged) {
    auto& hotKeys = desktop.keyboard().hotKeys();
    // Reads the lines of all passes so far, so a test has to compare with an earlier reading to
    // see what one pass added.
    const auto registeredLines = [&] { return logs.withPrefix("Hotkeys", "Registered "); };
    // Changes the settings without running a pass, which lets two edits be taken up together by a
    // single one.
    const auto setKey = [&](const char* app, std::uint32_t keyCode, const char* key) {
        changeSettings([&](AppSettings& s) {
            for (auto& binding : s.bindings) {
                if (binding.app.fallbackName == app) binding.keyBinding = KeyBinding{keyCode, key};
            }
        });
    };
    coordinator->registerHotkeys();
    // Copies taken after the first pass; later comparisons need the state as it was then.
    const auto before = hotKeys.registeredHotKeys();
    const auto linesBefore = registeredLines();
    const auto nextID = hotkeyEngine->shortcuts().nextNumericID();

    // Runs again with nothing changed, so whatever moves after this comes from the pass and not
    // from an edit.
    coordinator->registerHotkeys();
    EXPECT_EQ(hotKeys.registeredHotKeys(), before) << "nothing was taken again";
    EXPECT_EQ(registeredLines(), linesBefore);
    // A refused attempt still uses up a number, while a kept shortcut takes none. The difference
    // of 2 is therefore exactly Downloads and the group being tried again.
    EXPECT_EQ(hotkeyEngine->shortcuts().nextNumericID(), nextID + 2) << "the two refused shortcuts were tried again";
    EXPECT_EQ(coordinator->registrationOutcome().failures.size(), 2u);

    // One shortcut recorded anew: that one alone is registered, and logged.
    const auto mail = std::ranges::find_if(settingsStore->settings().bindings, [](const auto& b) { return b.app.fallbackName == "Mail"; });
    ASSERT_NE(mail, settingsStore->settings().bindings.end());
    // The id is copied before the settings change, so nothing after that goes through the iterator
    // into the old bindings.
    const std::string mailID = mail->id.text();
    setKey("Mail", vk::x, "X");
    coordinator->registerHotkeys();
    auto lines = registeredLines();
    // The log only grows, so cutting off as many lines as there were before leaves those of this
    // pass. The unchanged pass in between added none.
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(linesBefore.size()));
    EXPECT_EQ(lines, Strings{"Registered " + mailID + " as \u2318\u2303\u2325X"}) << "one pass, one line";
    const auto after = hotKeys.registeredHotKeys();
    EXPECT_EQ(after.size(), before.size());
    // Counts the hot keys found unchanged in the earlier list. Equal sizes alone would not show
    // that the others were kept, since they could have been released and taken again.
    const auto kept = std::ranges::count_if(after, [&](const auto& hotKey) { return std::ranges::find(before, hotKey) != before.end(); });
    // One less than before, because Mail's old key M is gone and X is a new entry.
    EXPECT_EQ(kept, static_cast<long>(before.size()) - 1) << "only Mail's hot key changed";
    EXPECT_EQ(registrations(), (Strings{"windowHistoryBack [", "windowHistoryForward ]", "layoutCreatorShortcut Space",
                                        "quickLayoutTidyUpShortcut Return", "appShortcut C +continue",
                                        "appShortcut X +continue", "cycleAppWindows `", "cycleWorkspaceWindows W"}));

    // Two apps trade their keys in one change: both get them, neither is refused.
    setKey("Mail", vk::c, "C");
    // At this point Mail holds X and Calendar holds C in the system. Both old keys have to be
    // released before either new one is taken, or the first request would meet a key the other app
    // still holds.
    setKey("Calendar", vk::x, "X");
    coordinator->registerHotkeys();
    // Still only the two refusals from the fixture, so the trade added no failure.
    EXPECT_EQ(coordinator->registrationOutcome().failures.size(), 2u);
    // The keys have changed places but the apps have not: Calendar still comes before Mail, so X
    // now precedes C.
    EXPECT_EQ(registrations(), (Strings{"windowHistoryBack [", "windowHistoryForward ]", "layoutCreatorShortcut Space",
                                        "quickLayoutTidyUpShortcut Return", "appShortcut X +continue",
                                        "appShortcut C +continue", "cycleAppWindows `", "cycleWorkspaceWindows W"}));
}

TEST_F(ShortcutRegistrationTest, WithTheLayoutCreatorOffItsKeyStaysButWorkspaceCyclingGoes) {
    // Layout itself stays on, unlike in the earlier test where switching it off removed both of
    // these shortcuts.
    changeSettings([](AppSettings& s) { s.isLayoutCreatorEnabled = false; });
    coordinator->registerHotkeys();
    const auto lines = registrations();
    // Counted on one reading of the list, so both checks describe the same pass.
    EXPECT_EQ(std::ranges::count(lines, std::string("layoutCreatorShortcut Space")), 1);
    EXPECT_EQ(std::ranges::count(lines, std::string("cycleWorkspaceWindows W")), 0);
}

TEST_F(ShortcutRegistrationTest, ThePassFollowsTheVisibleOverlayForTheControlKeys) {
    // Set before the pass, which reads the visible mode while it runs.
    quickLayout.setVisibleLayoutPlacementMode(LayoutPlacementMode::layoutCreator);
    coordinator->registerHotkeys();
    // The two control sets swap compared with the pass without a visible creator: Quick Layout's
    // is still applied but disabled, and the creator's is enabled.
    EXPECT_FALSE(hotkeyEngine->overlayControls().appliedQuickLayoutConfiguration()->isEnabled);
    EXPECT_TRUE(hotkeyEngine->overlayControls().appliedLayoutCreatorConfiguration()->isEnabled);
    // The focus monitor gets true for the same reason, since it follows the visible creator.
    EXPECT_EQ(workspaces.calls, Strings{"updateLayoutCreatorFocusMonitor(true)"});
}

}  // namespace
}  // namespace torvane::shortcut_registration_tests
