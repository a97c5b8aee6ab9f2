/*
 * Tests how a stored configuration is decoded and how the controller picks a profile from the
 * connected displays. A screen change or a call to scheduleReconciliation starts a 750 ms wait,
 * after which the controller compares the display set-up with the last one seen and, if it
 * changed, switches to the profile chosen for it; start looks at once. Time moves only through the
 * simulated world's clock, so the waits are exact. Tests save the configuration before they make
 * the controller, and then start it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Features/Settings/AutomaticProfileSwitchingController.hpp"
#include "Features/Settings/ProfileSwitching.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"
#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::automatic_profile_switching_controller_tests {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using DisplaySetup = AutomaticProfileDisplaySetup;
using Configuration = AutomaticProfileSwitchingConfiguration;

// The name becomes part of the test's name through the generator below, so it must be unique and
// made of letters and digits.
struct DecodingCase {
    const char* name;
    json stored;
    Configuration expected;
};

class AutomaticProfileSwitchingConfigurationDecoding : public ::testing::TestWithParam<DecodingCase> {};

TEST_P(AutomaticProfileSwitchingConfigurationDecoding, ReadsOnlyWellFormedEntries) {
    EXPECT_EQ(Configuration::decoded(GetParam().stored), GetParam().expected);
}

// One malformed entry discards the whole value: in NumberId the valid isEnabled true is lost as
// well, and the result is the default, which is off with no ids. A null id counts as not set,
// unknown keys are ignored, and a JSON string that itself holds an object is parsed as that
// object.
INSTANTIATE_TEST_SUITE_P(
    Entries, AutomaticProfileSwitchingConfigurationDecoding,
    ::testing::Values(
        DecodingCase{"Complete", {{"isEnabled", true}, {"externalDisplayProfileID", "w"}, {"builtInDisplayOnlyProfileID", "h"}}, {true, "w", "h"}},
        DecodingCase{"OnlyEnabled", {{"isEnabled", true}}, {true, std::nullopt, std::nullopt}},
        DecodingCase{"NullIdsAndUnknownKeys", {{"isEnabled", false}, {"externalDisplayProfileID", nullptr}, {"later", 3}}, {}},
        DecodingCase{"MissingEnabled", {{"externalDisplayProfileID", "w"}}, {}},
        DecodingCase{"TextEnabled", {{"isEnabled", "true"}}, {}},
        DecodingCase{"NumberId", {{"isEnabled", true}, {"builtInDisplayOnlyProfileID", 4}}, {}},
        DecodingCase{"NotAnObject", json::array({true}), {}},
        DecodingCase{"AsJsonText", json(R"({"isEnabled":true,"externalDisplayProfileID":"w"})"), {true, "w", std::nullopt}},
        DecodingCase{"BrokenText", json("{\"isEnabled\":"), {}}),
    [](const ::testing::TestParamInfo<DecodingCase>& info) { return std::string(info.param.name); });

TEST(AutomaticProfileSwitchingConfigurationTest, WritesIdsOnlyWhenSet) {
    // The expected text has its keys in alphabetical order because nlohmann::json sorts object
    // keys by default, not because of the order in which they are written.
    EXPECT_EQ((Configuration{true, "w", std::nullopt}).encoded().dump(), R"({"externalDisplayProfileID":"w","isEnabled":true})");
    EXPECT_EQ(Configuration{}.encoded().dump(), R"({"isEnabled":false})");
}

// A laptop whose built-in display is the primary one, a store with three profiles (Home active),
// and a controller over both on the desktop's manual clock.
class AutomaticProfileSwitchingControllerTest : public testing::SettingsStoreFixture {
protected:
    void SetUp() override {
        writeDocument(documentWithProfiles({{"home", "Home"}, {"work", "Work"}, {"travel", "Travel"}}));
        makeStore();
        // Home is made active explicitly, so a later change of the active profile, or the lack of
        // one, has a known starting point.
        store->profiles().activateProfile("home");
    }

    // Static because the world member's initialiser calls it while the fixture is still being
    // constructed. The battery is what makes the machine count as portable; without one the
    // controller watches nothing.
    static os::DesktopDescription laptop(bool hasBattery) {
        os::DesktopDescription description;
        description.displays.push_back(os::DisplayDescription{.bounds = Rect(0, 0, 1512, 982), .builtIn = true});
        description.internalBattery = hasBattery;
        return description;
    }

    void configure(Configuration configuration) { configuration.save(userDefaults); }

    // Without an argument the environment is the live client over the simulated power sources and
    // screens; a test passes its own to control the answers. The reference is good until the next
    // call, which replaces the controller.
    AutomaticProfileSwitchingController& makeController(std::optional<DisplayEnvironmentClient> environment = std::nullopt) {
        controller = std::make_unique<AutomaticProfileSwitchingController>(AutomaticProfileSwitchingController::Dependencies{
            .settingsStore = *store,
            .userDefaults = userDefaults,
            .displayEnvironment = environment.value_or(DisplayEnvironmentClient::live(world->desktop.powerSources(), world->desktop.screens())),
            .screens = world->desktop.screens(),
            .context = TaskContext(world->executor, world->clock),
            .switchProfile =
                [this](const std::string& id) {
                    // Recorded before the switch is tried, so an empty list proves that the
                    // controller did not even ask, rather than that a switch failed.
                    switches.push_back(id);
                    return switchToProfile(*store, id, {});
                },
            .recordEnabledChange = [this](bool enabled) { enabledChanges.push_back(enabled); },
        });
        return *controller;
    }

    // The new display starts at x 1512, the right edge of the built-in one, so the two touch
    // without overlapping. Running until idle delivers the screen change but does not move the
    // clock, so the reconciliation is still waiting on return.
    os::DisplayID plugExternalDisplay() {
        const auto id = world->desktop.screens().addDisplay(os::DisplayDescription{.bounds = Rect(1512, 0, 2560, 1440)});
        world->runUntilIdle();
        return id;
    }
    void unplug(os::DisplayID id) {
        world->desktop.screens().removeDisplay(id);
        world->runUntilIdle();
    }
    // Moves the clock first and then runs the tasks that have come due; without the second step a
    // finished wait would not have had its effect yet.
    void advance(Duration delta) {
        world->advance(delta);
        world->runUntilIdle();
    }

    // Declared before the controller so that it is destroyed after it, since the controller works
    // with this world's screens, clock and executor.
    std::unique_ptr<os::SimulatedWorld> world = std::make_unique<os::SimulatedWorld>(laptop(true));
    std::unique_ptr<AutomaticProfileSwitchingController> controller;
    std::vector<std::string> switches;
    std::vector<bool> enabledChanges;
};

TEST_F(AutomaticProfileSwitchingControllerTest, PlugAndUnplugSwitchAfterTheSettleDelay) {
    configure({true, "work", "home"});
    auto& subject = makeController();
    subject.start();
    EXPECT_TRUE(subject.isWatchingDisplays());
    EXPECT_EQ(subject.currentDisplaySetup(), DisplaySetup::builtInDisplayOnly);
    EXPECT_TRUE(switches.empty()) << "Home is already active";

    const auto external = plugExternalDisplay();
    // One millisecond short of the delay, so that this step and the next pin it to exactly 750 ms.
    advance(749ms);
    EXPECT_EQ(store->activeProfileID(), "home");
    advance(1ms);
    EXPECT_EQ(store->activeProfileID(), "work");
    EXPECT_EQ(subject.currentDisplaySetup(), DisplaySetup::externalDisplay);

    unplug(external);
    advance(750ms);
    EXPECT_EQ(store->activeProfileID(), "home");
    EXPECT_EQ(switches, (std::vector<std::string>{"work", "home"}));
}

TEST_F(AutomaticProfileSwitchingControllerTest, ABurstOfChangesReconcilesOnceAfterTheLast) {
    configure({true, "work", "home"});
    auto& subject = makeController();
    subject.start();
    plugExternalDisplay();
    advance(500ms);
    // The plug at 0 ms would be due at 750. This call at 500 ms restarts the wait, so nothing has
    // happened at 1000 ms and the switch comes at 500 + 750 = 1250 ms.
    subject.scheduleReconciliation();  // the application became active meanwhile
    advance(500ms);
    EXPECT_TRUE(switches.empty()) << "the first wait was restarted";
    advance(250ms);
    EXPECT_EQ(switches, (std::vector<std::string>{"work"}));
    advance(5s);
    EXPECT_EQ(switches.size(), 1u);
}

TEST_F(AutomaticProfileSwitchingControllerTest, StartSwitchesToTheProfileOfTheCurrentSetUp) {
    plugExternalDisplay();
    configure({true, "work", "home"});
    // The clock is not advanced here, which shows that start does not wait for the settle delay.
    makeController().start();
    EXPECT_EQ(store->activeProfileID(), "work");
}

TEST_F(AutomaticProfileSwitchingControllerTest, AProfilePickedByHandStaysUntilTheSetUpChanges) {
    // Travel is the built-in choice so that the last check can tell a real switch from Home,
    // picked by hand, simply staying active.
    configure({true, "work", "travel"});
    auto& subject = makeController();
    const auto external = plugExternalDisplay();
    subject.start();
    ASSERT_EQ(store->activeProfileID(), "work");

    // Goes to the store directly, past the controller, as a choice by hand does. The
    // reconciliation that follows finds the same external set-up as before and so leaves Home
    // alone.
    switchToProfile(*store, "home", {});
    subject.scheduleReconciliation();
    advance(2s);
    EXPECT_EQ(store->activeProfileID(), "home");

    unplug(external);
    advance(750ms);
    EXPECT_EQ(store->activeProfileID(), "travel");
}

TEST_F(AutomaticProfileSwitchingControllerTest, WithoutABatteryNothingIsWatchedOrSwitched) {
    // The world must be replaced before the controller is made, because the controller is given
    // the screens, clock and executor of the world that exists at that moment.
    world = std::make_unique<os::SimulatedWorld>(laptop(false));
    configure({true, "work", "travel"});
    auto& subject = makeController();
    subject.start();
    EXPECT_FALSE(subject.isPortableMac());
    EXPECT_FALSE(subject.isWatchingDisplays());
    plugExternalDisplay();
    subject.scheduleReconciliation();
    subject.setProfileID("home", DisplaySetup::externalDisplay);
    advance(2s);
    EXPECT_FALSE(subject.hasPendingReconciliation());
    EXPECT_TRUE(switches.empty());
    EXPECT_EQ(store->activeProfileID(), "home");
}

TEST_F(AutomaticProfileSwitchingControllerTest, TurningOnSwitchesAtOnceAndTurningOffSwitchesNothingBack) {
    configure({false, std::nullopt, "travel"});
    auto& subject = makeController();
    subject.start();
    EXPECT_EQ(subject.currentDisplaySetup(), DisplaySetup::builtInDisplayOnly) << "the set-up is followed while off";
    EXPECT_TRUE(switches.empty());

    subject.setEnabled(true);
    EXPECT_EQ(store->activeProfileID(), "travel");
    // Already on, so this call records no change: enabledChanges ends as true, false and not true,
    // true, false.
    subject.setEnabled(true);
    subject.setEnabled(false);
    EXPECT_EQ(store->activeProfileID(), "travel");
    EXPECT_EQ(enabledChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(Configuration::load(userDefaults), (Configuration{false, std::nullopt, "travel"}));
}

TEST_F(AutomaticProfileSwitchingControllerTest, ChoosingTheProfileOfTheCurrentSetUpSwitchesAtOnce) {
    configure({true, std::nullopt, std::nullopt});
    auto& subject = makeController();
    subject.start();
    EXPECT_TRUE(switches.empty()) << "no profile chosen yet";

    // The id is saved although it causes no switch now; the configuration loaded below contains
    // it.
    subject.setProfileID("work", DisplaySetup::externalDisplay);
    EXPECT_TRUE(switches.empty()) << "not the current set-up";
    subject.setProfileID("travel", DisplaySetup::builtInDisplayOnly);
    EXPECT_EQ(store->activeProfileID(), "travel");
    EXPECT_EQ(Configuration::load(userDefaults), (Configuration{true, "work", "travel"}));

    // With the stored value removed, any write would bring the key back, so its absence afterwards
    // proves that choosing the same id again saved nothing.
    userDefaults.removeValue(Configuration::userDefaultsKey);
    subject.setProfileID("travel", DisplaySetup::builtInDisplayOnly);
    EXPECT_FALSE(userDefaults.value(Configuration::userDefaultsKey)) << "the same id writes nothing";
}

TEST_F(AutomaticProfileSwitchingControllerTest, ADeletedProfileIsSkippedAndKeptInTheConfiguration) {
    configure({true, "work", "home"});
    store->profiles().deleteProfile("work");
    auto& subject = makeController();
    subject.start();
    plugExternalDisplay();
    advance(750ms);
    // The hook records an id before it tries to switch, so the empty list means the controller
    // found the profile missing before calling it.
    EXPECT_TRUE(switches.empty());
    EXPECT_EQ(store->activeProfileID(), "home");
    EXPECT_EQ(subject.configuration().externalDisplayProfileID, "work");
}

TEST_F(AutomaticProfileSwitchingControllerTest, ASetUpThatCannotBeToldKeepsTheLastOneSeen) {
    configure({true, "work", "home"});
    std::optional<DisplaySetup> answer = DisplaySetup::builtInDisplayOnly;
    auto& subject = makeController(DisplayEnvironmentClient{[] { return true; }, [&answer] { return answer; }});
    subject.start();
    // The client reads this variable at each call, so from here on it reports a set-up that cannot
    // be told. The built-in one seen at start must remain current.
    answer.reset();
    subject.scheduleReconciliation();
    advance(750ms);
    EXPECT_EQ(subject.currentDisplaySetup(), DisplaySetup::builtInDisplayOnly);
    EXPECT_TRUE(switches.empty());
}

TEST_F(AutomaticProfileSwitchingControllerTest, StopEndsWatchingAndThePendingLook) {
    configure({true, "work", "home"});
    auto& subject = makeController();
    subject.start();
    plugExternalDisplay();
    // Called while the 750 ms wait from the plug is still running, so stop has to cancel that wait
    // as well as end the watching; the 2 s below would otherwise bring a switch to Work.
    subject.stop();
    EXPECT_FALSE(subject.isWatchingDisplays());
    advance(2s);
    EXPECT_TRUE(switches.empty());

    subject.start();
    EXPECT_EQ(store->activeProfileID(), "work") << "started again, it looks at once";
}

}  // namespace
}  // namespace torvane::automatic_profile_switching_controller_tests
