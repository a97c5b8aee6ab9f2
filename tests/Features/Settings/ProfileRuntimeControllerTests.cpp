/*
 * Tests how the settings of the active profile reach the running parts of the app: Dock icon,
 * Hyper key, shortcut registration and shortcut replay. Each test edits the active profile in the
 * store, calls applyActiveProfile directly or through switchToProfile, and then looks at what the
 * parts received. The Hyper key is checked at two ends, the event tap and the key mapping of the
 * simulated keyboard. Since work on it can be asynchronous, the recovery test drives the simulated
 * executor by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Features/Settings/ProfileRuntimeController.hpp"
#include "Features/Settings/ProfileSwitching.hpp"
#include "Features/ShortcutReplay/RecordingShortcutReplayController.hpp"
#include "Foundation/Completion.hpp"
#include "Platform/Hotkeys/CapsLockHyperKeyController.hpp"
#include "Platform/Hotkeys/HyperKeyTestSupport.hpp"
#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::profile_runtime_controller_tests {
namespace {

using nlohmann::json;
namespace usage = os::HIDKeyboardUsage;

// Two profiles, a runtime over the real Hyper key controller (on the simulated keyboard's HID
// system) and recording stand-ins for the rest.
class ProfileRuntimeControllerTest : public testing::SettingsStoreFixture {
protected:
    void SetUp() override {
        writeDocument(documentWithProfiles({{"home", "Home"}, {"work", "Work"}}));
        makeStore();
        store->profiles().activateProfile("home");
        runtime = std::make_unique<ProfileRuntimeController>(ProfileRuntimeController::Dependencies{
            .settingsStore = *store,
            .shortcutReplay = replay,
            .applyDockIconVisibility = [this](bool visible) { dockIcon.push_back(visible); },
            .hyperKeyController = controller,
            .hyperKeyEventTap = tap,
            .registerShortcuts = [this] { ++registrations; },
        });
    }

    // Replaces the settings as a whole, so it starts from a copy of the current ones to leave the
    // other fields as they were.
    void setActive(const std::function<void(AppSettings&)>& change) {
        AppSettings settings = store->settings();
        change(settings);
        store->setSettings(settings);
    }
    // Lists the source key of each mapping on the simulated keyboard. An unset property counts as
    // an empty list, so "nothing remapped" reads the same whether the property is missing or
    // empty.
    std::vector<json> remappedKeys() {
        std::vector<json> keys;
        for (const auto& entry : hyperKey.hid().copyProperty(os::userKeyMappingProperty).value_or(json::array())) {
            keys.push_back(entry.at(os::keyMappingSourceKey));
        }
        return keys;
    }

    // The order of these members matters: the controller is built from the simulated world and the
    // tap, so both must be declared before it. The runtime comes last and is destroyed first,
    // before the parts it was given.
    testing::HyperKeyWorld hyperKey;
    testing::ControlledHyperKeyTap tap;
    CapsLockHyperKeyController controller{CapsLockHyperKeyController::Dependencies{
        .hidRemappingClient = hyperKey.remapping,
        .eventTap = tap,
        .hasAccessibilityPermission = [] { return true; },
        .isPhysicalKeyDown = [](os::KeyCode) { return false; },
        .workspace = hyperKey.world.desktop.workspace(),
        .context = TaskContext{hyperKey.world.executor, hyperKey.world.clock}}};
    RecordingShortcutReplayController replay;
    std::vector<bool> dockIcon;
    int registrations = 0;
    std::unique_ptr<ProfileRuntimeController> runtime;
};

struct ModifierCase {
    const char* name;
    ShortcutModifierSet appShortcutModifiers;
    ShortcutModifierSet hyperModifiers;
};

// Uses WithParamInterface because the fixture already derives from the GoogleTest base class, and
// TestWithParam would bring that base in a second time.
class ProfileRuntimeHyperModifiers : public ProfileRuntimeControllerTest, public ::testing::WithParamInterface<ModifierCase> {};

TEST_P(ProfileRuntimeHyperModifiers, FollowTheProfilesAppShortcutModifiers) {
    setActive([](AppSettings& settings) { settings.appShortcutModifiers = GetParam().appShortcutModifiers; });
    runtime->applyActiveProfile();
    EXPECT_EQ(tap.modifiers, GetParam().hyperModifiers);
}

// The set the Hyper key falls back to when the profile names no modifier besides Shift.
constexpr ShortcutModifierSet commandControlOption{.command = true, .control = true, .option = true};

// Shift alone is treated like an empty set and gives the fallback. As soon as another modifier is
// present the profile's set is taken unchanged, Shift included.
INSTANTIATE_TEST_SUITE_P(
    Table, ProfileRuntimeHyperModifiers,
    ::testing::Values(ModifierCase{"Empty", {}, commandControlOption},
                      ModifierCase{"ShiftAlone", {.shift = true}, commandControlOption},
                      ModifierCase{"OptionAndShift", {.option = true, .shift = true}, {.option = true, .shift = true}},
                      ModifierCase{"CommandAlone", {.command = true}, {.command = true}},
                      ModifierCase{"All", {true, true, true, true}, {true, true, true, true}}),
    [](const ::testing::TestParamInfo<ModifierCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileRuntimeControllerTest, ApplyingTheSameProfileAgainAppliesEverythingAgain) {
    setActive([](AppSettings& settings) {
        settings.showsDockIcon = true;
        settings.usesInternalHyperKey = true;
    });
    // Within one call the refresh runs before the controller learns the new wish. The first call
    // therefore starts the tap 0 + 1 times and the second 1 + 1 times, which makes 3.
    runtime->applyActiveProfile();
    runtime->applyActiveProfile();
    EXPECT_EQ(dockIcon, (std::vector<bool>{true, true}));
    EXPECT_EQ(registrations, 2);
    EXPECT_EQ(tap.starts, 3) << "activate twice, and the second refresh (the first ran with the old wish, off)";
    EXPECT_EQ(controller.status(), CapsLockHyperKeyStatus::active);
}

TEST_F(ProfileRuntimeControllerTest, SwitchingProfilesMovesTheHyperKeyBetweenKeysAndOff) {
    // Edits whichever profile is active at the time of the call, so the first use below marks
    // "home" and the one after the switch marks "work".
    const auto usesHyperKey = [this](bool uses) {
        setActive([uses](AppSettings& settings) { settings.usesInternalHyperKey = uses; });
        store->save();
    };
    usesHyperKey(true);
    // With both actions left empty the switch changes the store and applies nothing, so no key is
    // remapped during the preparation.
    switchToProfile(*store, "work", {});
    usesHyperKey(true);
    // Set while "work" is active, so "home" keeps Caps Lock and the two profiles differ in their
    // Hyper key.
    store->setBuiltInHyperKeySource(BuiltInHyperKeySource::rightCommand);
    const ProfileSwitchActions actions{.resetTransientState = {}, .applyActiveProfile = [this] { runtime->applyActiveProfile(); }};

    ASSERT_TRUE(switchToProfile(*store, "home", actions));
    EXPECT_EQ(remappedKeys(), (std::vector<json>{usage::capsLock}));
    ASSERT_TRUE(switchToProfile(*store, "work", actions));
    EXPECT_EQ(remappedKeys(), (std::vector<json>{usage::rightCommand})) << "only the new key";

    // Turning the key off needs no profile switch: applying the same profile again removes the
    // mapping.
    usesHyperKey(false);
    runtime->applyActiveProfile();
    EXPECT_TRUE(remappedKeys().empty());
    EXPECT_EQ(controller.status(), CapsLockHyperKeyStatus::disabled);
}

TEST_F(ProfileRuntimeControllerTest, DuringARecoveryOnlyTheModifiersAreAppliedAndTheRestIsStored) {
    // Started directly on the controller, with Caps Lock, so that the recovery begins with another
    // key than the one the profile asks for later.
    controller.start(true, BuiltInHyperKeySource::capsLock, commandControlOption);
    auto recovery = spawn(TaskContext{hyperKey.world.executor, hyperKey.world.clock}, controller.recover());
    // Lets the recovery run up to the point where it waits for the tap. It stays unfinished until
    // tap.finish is called, which leaves room to apply a profile in between.
    hyperKey.settle();
    ASSERT_TRUE(controller.isRecovering());
    // Starting and recovering may already have started the tap, so later checks compare against
    // this count and not against zero.
    const int startsBefore = tap.starts;

    setActive([](AppSettings& settings) {
        settings.usesInternalHyperKey = true;
        settings.builtInHyperKeySource = BuiltInHyperKeySource::rightCommand;
        settings.appShortcutModifiers = {.option = true};
    });
    // The new modifiers reach the tap at once and the shortcuts are registered, while the new
    // source key is merely remembered by the controller.
    runtime->applyActiveProfile();
    EXPECT_EQ(tap.modifiers, (ShortcutModifierSet{.option = true}));
    EXPECT_EQ(tap.starts, startsBefore) << "no refresh or activation meanwhile";
    EXPECT_EQ(controller.source(), BuiltInHyperKeySource::rightCommand);
    EXPECT_EQ(registrations, 1);

    (*tap.finish)();
    // Finishing the tap lets the recovery continue, and settling runs it to its end. The mapping
    // then holds right Command, although the recovery began with Caps Lock.
    hyperKey.settle();
    ASSERT_TRUE(recovery.isDone());
    EXPECT_EQ(remappedKeys(), (std::vector<json>{usage::rightCommand})) << "the recovery used the stored key";
}

struct ReplayCase {
    const char* name;
    bool replayEnabled;
    bool playing;
    // The requests expected at the replay controller; an empty list means that it was left alone.
    std::vector<std::string> requests;
};

class ProfileRuntimeReplay : public ProfileRuntimeControllerTest, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(ProfileRuntimeReplay, StopsAPlayingReplayOnlyWhenTheProfileTurnsReplayOff) {
    setActive([](AppSettings& settings) { settings.isShortcutReplayEnabled = GetParam().replayEnabled; });
    replay.setPlaying(GetParam().playing);
    runtime->applyActiveProfile();
    EXPECT_EQ(replay.requests(), GetParam().requests);
}

// A stop is sent when replay is off and something is playing. An idle controller gets no needless
// stop, and a permitted replay continues through the profile change.
INSTANTIATE_TEST_SUITE_P(Table, ProfileRuntimeReplay,
                         ::testing::Values(ReplayCase{"OffWhilePlaying", false, true, {"stop"}},
                                           ReplayCase{"OffWhileIdle", false, false, {}},
                                           ReplayCase{"OnWhilePlaying", true, true, {}}),
                         [](const ::testing::TestParamInfo<ReplayCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileRuntimeControllerTest, AnUnknownProfileAppliesNothing) {
    const ProfileSwitchActions actions{.resetTransientState = {}, .applyActiveProfile = [this] { runtime->applyActiveProfile(); }};
    // The false result comes without a call to applyActiveProfile, so neither the shortcut
    // registration nor the Dock icon is touched.
    EXPECT_FALSE(switchToProfile(*store, "gone", actions));
    EXPECT_EQ(registrations, 0);
    EXPECT_TRUE(dockIcon.empty());
}

}  // namespace
}  // namespace torvane::profile_runtime_controller_tests
