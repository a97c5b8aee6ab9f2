/*
 * Saves, presses and removes temporary shortcuts against a simulated two-display desktop and
 * checks what the registry, the feed and the signals show afterwards. The shared switching fixture
 * supplies the stores, the window provider and the switcher, while hotkey registration is replaced
 * by a counter. The tests read that counter after each change, so they can tell a change that asks
 * for a new registration pass from a call that changes nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SwitchingFlowTestSupport.hpp"
#include "Features/Switching/TemporaryShortcuts.hpp"

namespace torvane::temporary_shortcuts_alone_tests {
namespace {

using Result = TemporaryShortcutAssignmentResult;
namespace vk = os::vk;

// The two-display desktop, whose Music is this program.
os::DesktopBuilder desktopWithProgram() {
    auto builder = testing::twoDisplayDesktop();
    // The refusal in the second test rests on this identifier: it makes the running app Music
    // count as the program itself.
    builder.with([](os::DesktopDescription& d) { d.ownApplication = "org.example.music"; });
    return builder;
}

// The temporary shortcuts alone: the registration pass is a counter.
class TemporaryShortcutsAloneTest : public testing::SwitchingFlowTest {
protected:
    TemporaryShortcutsAloneTest() : SwitchingFlowTest(desktopWithProgram()) {}

    TransientShortcutTarget windowTarget(std::string_view app, std::string_view title) {
        // The target is pinned by a fingerprint taken now from the simulated window and its app,
        // so the title must name a window that the desktop has.
        return TransientShortcutTarget::window(windowFingerprint(SelectedWindow{windowSnapshot(app, title), runningApp(app)}));
    }

    // Declared before the shortcuts so that it is initialised before the callback that raises it
    // can run.
    int registrationPasses = 0;
    TemporaryShortcuts shortcuts{{.settingsStore = *settingsStore,
                                  .permissionClient = *permissionClient,
                                  .windowProvider = *provider,
                                  .transientNoticePresenter = notices,
                                  .quickLayout = quickLayout,
                                  .currentApplication = currentApplication,
                                  .telemetry = signals.sink(),
                                  .catalog = parts.catalog,
                                  .refreshRunningApps = [this] { parts.refreshRunningApps(); },
                                  .registerHotkeys = [this] { ++registrationPasses; },
                                  .feed = parts.feed,
                                  .focus = parts.focus,
                                  .switcher = parts.switcher}};
};

TEST_F(TemporaryShortcutsAloneTest, ASavedShortcutRegistersAgainAndItsPressFocusesThePinnedWindow) {
    ASSERT_EQ(shortcuts.saveTemporaryShortcut(vk::k, "K", runningApp("Mail"), windowTarget("Mail", "Inbox")), Result::assigned);
    EXPECT_EQ(registrationPasses, 1);
    EXPECT_EQ(parts.feed.lastActionSummary(), "Temporary shortcut saved: Hyper + K");
    ASSERT_EQ(shortcuts.temporaryShortcutRegistry().shortcuts.size(), 1u);
    EXPECT_FALSE(shortcuts.isTemporaryShortcutKeyAvailable(vk::k, std::nullopt));

    // The press is given the entry as the registry stores it, so this also shows that the pinned
    // window survived saving.
    const auto result = run(shortcuts.triggerTemporaryShortcut(shortcuts.temporaryShortcutRegistry().shortcuts.front()));
    EXPECT_EQ(result.kind(), AppSwitchResult::Kind::focused);
    EXPECT_EQ(focusedTitle("Mail"), "Inbox");
    EXPECT_EQ(switchingResults(), std::vector<std::string>{"focusedTransientWindowShortcut"});
}

TEST_F(TemporaryShortcutsAloneTest, ThisProgramNeverGetsAShortcutAndAnEndedProcessLosesItsOwn) {
    const auto own = runningApp("Music");
    EXPECT_EQ(shortcuts.saveTemporaryShortcut(vk::k, "K", own, TransientShortcutTarget::app()), Result::invalidTarget);
    // A refused save must not ask for a registration pass.
    EXPECT_EQ(registrationPasses, 0);

    ASSERT_EQ(shortcuts.saveTemporaryShortcut(vk::j, "J", runningApp("Mail"), TransientShortcutTarget::app()), Result::assigned);
    // Removal goes by process: the program's own process holds no shortcut, so the call reports
    // false and Mail's J stays.
    EXPECT_FALSE(shortcuts.removeTemporaryShortcuts(own.processIdentifier));
    EXPECT_TRUE(shortcuts.removeTemporaryShortcuts(runningApp("Mail").processIdentifier));
    EXPECT_TRUE(shortcuts.temporaryShortcutRegistry().shortcuts.empty());
    // One pass for saving J and one for removing it; the removal that found nothing added none.
    EXPECT_EQ(registrationPasses, 2);
    // With the registry already empty, clearing reports false and leaves the count at 2.
    EXPECT_FALSE(shortcuts.clearTemporaryShortcuts());
    EXPECT_EQ(registrationPasses, 2);
}

}  // namespace
}  // namespace torvane::temporary_shortcuts_alone_tests
