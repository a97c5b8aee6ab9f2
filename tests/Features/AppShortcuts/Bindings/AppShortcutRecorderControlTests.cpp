/*
 * Checks how recording or removing a shortcut changes the stored bindings and which follow-up
 * actions it sets off, and what the control says and allows for an app without a bundle
 * identifier. Each fixture test first seeds a settings store through makeControl, then calls
 * record or remove and reads the store again. The two coordinator actions are replaced by
 * functions that write to a shared list, which shows both that they ran and in what order.
 */
#include "Features/AppShortcuts/Bindings/AppShortcutRecorderControl.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppShortcutsListTestSupport.hpp"
#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::app_shortcut_recorder_control_tests {
namespace {

using testing::binding;
using testing::identity;
using testing::installed;

class AppShortcutRecorderControlTest : public testing::SettingsStoreFixture {
protected:
    // Has to run before a test touches the store or the control, since it creates both. The
    // bindings are saved and the records cleared before the control exists, so what a test reads
    // afterwards comes from the control's own work and not from the seeding.
    AppShortcutRecorderControl& makeControl(std::vector<AppBinding> bindings = {}) {
        makeStore();
        store->setSettingsThroughKeyPath(&AppSettings::bindings, std::move(bindings));
        store->save();
        clearRecords();
        // The register action notes how many bindings the store holds at the moment it is called.
        // "registerHotkeys 1" after recording thus proves that the binding was stored before
        // registration; the other order would give 0.
        control = std::make_unique<AppShortcutRecorderControl>(
            *store, AppShortcutRecorderControl::CoordinatorActions{
                        .clearPendingShortcutGroupSelection = [this] { calls.push_back("clearPendingShortcutGroupSelection"); },
                        .registerHotkeys = [this] { calls.push_back("registerHotkeys " + std::to_string(store->settings().bindings.size())); },
                    });
        return *control;
    }

    std::vector<std::string> calls;
    // Declared after the list its actions write to, so it is destroyed before that list.
    std::unique_ptr<AppShortcutRecorderControl> control;
};

// Passing no existing binding means adding one. The pending group selection is cleared before the
// hotkeys are registered, one "added" signal goes out, and the document read back already holds
// the binding.
TEST_F(AppShortcutRecorderControlTest, RecordingGivesAnAppWithoutShortcutANewBindingAndRegistersAgain) {
    auto& recorder = makeControl();
    recorder.record(installed("Mail", "org.mail"), std::nullopt, KeyBinding{46, "M"}, HyperShortcutLayer::second);

    ASSERT_EQ(store->settings().bindings.size(), 1u);
    const auto& added = store->settings().bindings.front();
    EXPECT_EQ(added.app, identity("Mail", "org.mail"));
    EXPECT_EQ(added.keyBinding, (KeyBinding{46, "M"}));
    EXPECT_EQ(added.shortcutLayer, HyperShortcutLayer::second);
    EXPECT_EQ(calls, (std::vector<std::string>{"clearPendingShortcutGroupSelection", "registerHotkeys 1"}));
    EXPECT_EQ(settingsChangedSignals(), (std::vector<std::pair<std::string, TelemetryValue>>{{"appShortcut", TelemetryValue("added")}}));
    EXPECT_EQ(readDocument().profiles.front().settings.bindings.size(), 1u) << "saved";
}

TEST_F(AppShortcutRecorderControlTest, AnAppNamedByItsLocationIsAssignedWithItsLocation) {
    auto& recorder = makeControl();
    // The last argument marks the app as told apart by its location, so the new binding has to
    // keep the bundle URL beside the identifier.
    recorder.record(installed("Mail", "org.mail", "/Old/Mail.app", true), std::nullopt, KeyBinding{46, "M"}, HyperShortcutLayer::base);
    ASSERT_EQ(store->settings().bindings.size(), 1u);
    EXPECT_TRUE(store->settings().bindings.front().app.bundleURL);
}

TEST_F(AppShortcutRecorderControlTest, ChangingTheKeyUpdatesTheSameBinding) {
    auto& recorder = makeControl({binding(1, identity("Mail", "org.mail"), "M")});
    // A copy, not a reference, because record changes the stored bindings and the old id is still
    // needed for the comparison below.
    const auto existing = store->settings().bindings.front();
    recorder.record(installed("Mail", "org.mail"), existing, KeyBinding{40, "K"}, HyperShortcutLayer::base);

    ASSERT_EQ(store->settings().bindings.size(), 1u);
    EXPECT_EQ(store->settings().bindings.front().id, existing.id);
    EXPECT_EQ(store->settings().bindings.front().keyBinding, (KeyBinding{40, "K"}));
}

// Removing without a binding is a no-op that must not even register again. A real removal runs the
// same two actions as recording, now with 0 bindings left. The app here has no bundle identifier,
// which does not prevent the removal.
TEST_F(AppShortcutRecorderControlTest, RemovingTakesTheBindingAwayAndRegistersAgain) {
    auto& recorder = makeControl({binding(1, identity("Tool", std::nullopt), "T")});
    recorder.remove(std::nullopt);
    EXPECT_TRUE(calls.empty()) << "nothing to remove";

    recorder.remove(store->settings().bindings.front());
    EXPECT_TRUE(store->settings().bindings.empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"clearPendingShortcutGroupSelection", "registerHotkeys 0"}));
}

// Recording depends on the app's state, removing on whether there is a binding. Keeping the two
// apart lets a user clear the shortcut of an app that can no longer be assigned one. These
// functions are static, so the test needs no store.
TEST(AppShortcutRecorderControlTexts, AnAppWithoutBundleIdentifierCannotBeAssignedYetItsShortcutCanBeRemoved) {
    using Control = AppShortcutRecorderControl;
    const auto tool = installed("Tool", std::nullopt);
    EXPECT_EQ(Control::state(tool), Control::State::unavailable);
    EXPECT_EQ(Control::state(installed("Odd", "")), Control::State::ready) << "an empty identifier is one";
    EXPECT_EQ(Control::placeholder(Control::State::unavailable), "Unavailable");
    EXPECT_EQ(Control::placeholderTitle(Control::State::unavailable), "Unavailable");
    EXPECT_EQ(Control::helpText(Control::State::unavailable), "This app cannot be assigned because it has no bundle identifier.");
    EXPECT_EQ(Control::placeholder(Control::State::ready), "Add shortcut");
    EXPECT_EQ(Control::placeholderTitle(Control::State::ready), "No shortcut assigned");
    EXPECT_EQ(Control::helpText(Control::State::ready), "Record shortcut");
    EXPECT_EQ(Control::accessibilityName(tool), "Shortcut for Tool");
    EXPECT_FALSE(Control::canRecord(Control::State::unavailable));
    // A working shortcut of such an app used to show with its remove button disabled.
    EXPECT_TRUE(Control::canRemove(binding(1, identity("Tool", std::nullopt), "T")));
    EXPECT_FALSE(Control::canRemove(std::nullopt));
}

}  // namespace
}  // namespace torvane::app_shortcut_recorder_control_tests
