/*
 * Checks a replay scenario from JSON text to problem lists, step descriptions, playing time and
 * file summaries. Decoding settles the shape and throws on a bad one, while ranges and key names
 * pass through it and are reported later, as a list, by validationErrors(). Because of that split
 * a wait of -1 decodes in one test and is refused in another. The last test covers the validation
 * result that a replay file carries.
 */
#include <gtest/gtest.h>

#include "Features/ShortcutReplay/ShortcutReplayFile.hpp"
#include "Features/ShortcutReplay/ShortcutReplayScenario.hpp"

namespace torvane::shortcut_replay_scenario_tests {
namespace {

using Step = ShortcutReplayStep;
using Strings = std::vector<std::string>;

// Returns the exception's message, or "decoded" when nothing was thrown, so a test can compare
// both outcomes as text.
std::string decodeFailure(std::string_view json) {
    try {
        ShortcutReplayScenario::decodeJson(json);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "decoded";
}

TEST(ShortcutReplayScenarioJsonTest, OnlyStepsGivesTheDefaults) {
    const auto scenario = ShortcutReplayScenario::decodeJson(R"({"steps": [{"press": "cmd + shift + a"}]})");
    EXPECT_EQ(scenario.version, 1);
    EXPECT_EQ(scenario.name, "Untitled Replay");
    EXPECT_EQ(scenario.description, std::nullopt);
    EXPECT_EQ(scenario.defaults, (ShortcutReplayDefaults{120, 120}));
    EXPECT_EQ(scenario.steps, std::vector<Step>{Step::press({"cmd", "shift", "a"})});
}

TEST(ShortcutReplayScenarioJsonTest, StepsDecodeByTheirOneAction) {
    // wait wins over waitMs (100, not 200), and the pair counts as one action. holdMs wins over
    // durationMs, but a null holdMs falls back to it. A releaseAll of false and a null wait are no
    // action, so the note beside them stands alone. A text press is split at plus signs, while a
    // list is taken as written, with the space in "cmd " kept.
    const struct {
        const char* json;
        Step step;
    } cases[] = {
        {R"({"wait": 100, "waitMs": 200})", Step::wait(100)},
        {R"({"waitMs": 200})", Step::wait(200)},
        {R"({"wait": -1})", Step::wait(-1)},
        {R"({"down": "cmd"})", Step::down("cmd")},
        {R"({"up": "cmd", "holdMs": 5})", Step::up("cmd")},
        {R"({"press": ["cmd ", "a"]})", Step::press({"cmd ", "a"})},
        {R"({"press": "a", "holdMs": 10, "durationMs": 50})", Step::press({"a"}, 10)},
        {R"({"press": "a", "durationMs": 50})", Step::press({"a"}, 50)},
        {R"({"press": "a", "holdMs": null, "durationMs": 50})", Step::press({"a"}, 50)},
        {R"({"press": "+"})", Step::press({})},
        {R"({"releaseAll": true})", Step::releaseAll()},
        {R"({"releaseAll": false, "note": "hi"})", Step::note("hi")},
        {R"({"note": "hi", "holdMs": 3, "wait": null})", Step::note("hi")},
    };
    for (const auto& c : cases) {
        const auto scenario = ShortcutReplayScenario::decodeJson(std::string(R"({"steps": [)") + c.json + "]}");
        EXPECT_EQ(scenario.steps, std::vector<Step>{c.step}) << c.json;
    }
}

TEST(ShortcutReplayScenarioJsonTest, BadShapesFailTheWholeFile) {
    const std::string oneAction = "Each replay step must define exactly one action.";
    EXPECT_EQ(decodeFailure(R"({"steps": [{"waitMs": 1, "note": "x"}]})"), oneAction);
    EXPECT_EQ(decodeFailure(R"({"steps": [{"releaseAll": false}]})"), oneAction);
    EXPECT_EQ(decodeFailure(R"({"steps": [{}]})"), oneAction);
    // The first step is valid, yet the second one fails the whole file, so no partial scenario is
    // returned.
    EXPECT_EQ(decodeFailure(R"({"steps": [{"note": "a"}, {"down": "a", "up": "b"}]})"), oneAction);
    EXPECT_EQ(decodeFailure(R"({"defaults": {"pressMs": 1}, "steps": []})"),
              "The key \"defaults.betweenStepsMs\" is missing.");
    EXPECT_EQ(decodeFailure(R"({"name": "x"})"), "The key \"steps\" is missing.");
    EXPECT_EQ(decodeFailure(R"({"steps": [{"press": null}]})"), "The value of \"steps[0].press\" must be a text.");
    EXPECT_EQ(decodeFailure(R"({"steps": [{"press": [1]}]})"), "The value of \"steps[0].press\" must be a text.");
    EXPECT_EQ(decodeFailure(R"({"steps": [{"wait": 1.5}]})"), "The value of \"steps[0].wait\" must be a whole number.");
    // One above the largest signed 64-bit value, so it is refused rather than wrapped.
    EXPECT_EQ(decodeFailure(R"({"steps": [{"wait": 9223372036854775808}]})"),
              "The value of \"steps[0].wait\" does not fit a 64-bit integer.");
    EXPECT_EQ(decodeFailure(R"([1])"), "The value of \"\" must be an object.");
    // Truncated JSON must fail, but the wording of its message is not fixed here.
    EXPECT_NE(decodeFailure(R"({"steps": [)"), "decoded");
}

TEST(ShortcutReplayScenarioJsonTest, NullOptionalKeysCountAsAbsent) {
    const auto scenario = ShortcutReplayScenario::decodeJson(
        R"({"version": null, "name": null, "description": null, "defaults": null, "steps": [{"note": "n"}], "x": 1})");
    // An explicit null gives the same scenario as a missing key, and the unknown key x is ignored.
    EXPECT_EQ(scenario, (ShortcutReplayScenario{.steps = {Step::note("n")}}));
}

TEST(ShortcutReplayScenarioValidationTest, ProblemsComeInTheirFixedOrder) {
    // The version comes before the steps, pressMs before betweenStepsMs, and within a press the
    // bad keys before the hold. The upper bound is included, so 60000 passes and 60001 does not.
    // "cmd " and "Hyper" pass because key lookup normalises them.
    const struct {
        ShortcutReplayScenario scenario;
        Strings problems;
    } cases[] = {
        {{.version = 2}, {"Unsupported version 2. Use version 1.", "Add at least one step."}},
        {{.defaults = {-1, 60001}, .steps = {Step::wait(60000)}},
         {"defaults.pressMs must be between 0 and 60000 milliseconds.",
          "defaults.betweenStepsMs must be between 0 and 60000 milliseconds."}},
        {{.steps = {Step::wait(-1), Step::wait(60001)}},
         {"Step 1 wait must be between 0 and 60000 milliseconds.",
          "Step 2 wait must be between 0 and 60000 milliseconds."}},
        {{.steps = {Step::press({"a", "nokey", "b2"}, 70000)}},
         {"Step 1 uses unsupported key 'nokey'.", "Step 1 uses unsupported key 'b2'.",
          "Step 1 holdMs must be between 0 and 60000 milliseconds."}},
        {{.steps = {Step::press({}), Step::down("all"), Step::up("xx"), Step::note("?"), Step::releaseAll()}},
         {"Step 1 press must contain at least one key.", "Step 2 uses unsupported key 'all'.",
          "Step 3 uses unsupported key 'xx'."}},
        {{.steps = {Step::press({"cmd ", "a"}, 60000), Step::down("Hyper"), Step::up("hyper")}}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.scenario.validationErrors(), c.problems);
    }
}

// The floor of a playback: waits, holds (the default where a press names none), and the pause after
// every key step; notes take no time.
TEST(ShortcutReplayScenarioTest, PlayingTakesTheWaitsHoldsAndPausesAfterKeySteps) {
    ShortcutReplayScenario scenario;
    scenario.defaults = {.pressMs = 100, .betweenStepsMs = 30};
    scenario.steps = {Step::note("start"), Step::down("hyper"), Step::press({"j"}), Step::press({"k"}, 250),
                      Step::wait(400), Step::up("hyper"), Step::releaseAll()};
    // The terms follow the steps: the note adds nothing, each key step adds the 30 ms pause, j
    // takes the default hold of 100 and k its own 250, and the wait adds 400 without a pause.
    // Together that is 900 ms.
    EXPECT_EQ(scenario.playingMilliseconds(), 30 + (100 + 30) + (250 + 30) + 400 + 30 + 30);
    EXPECT_EQ(ShortcutReplayScenario{}.playingMilliseconds(), 0);
}

TEST(ShortcutReplayScenarioTest, StepsDescribeThemselves) {
    EXPECT_EQ(Step::wait(5).displayDescription(), "Wait 5 ms");
    EXPECT_EQ(Step::down("cmd").displayDescription(), "Hold cmd");
    EXPECT_EQ(Step::up("cmd").displayDescription(), "Release cmd");
    // The hold of 200 ms is left out of the description.
    EXPECT_EQ(Step::press({"cmd", "a"}, 200).displayDescription(), "Press cmd+a");
    EXPECT_EQ(Step::note("hello").displayDescription(), "Note: hello");
    EXPECT_EQ(Step::releaseAll().displayDescription(), "Release all keys");
}

TEST(ShortcutReplayScenarioTest, KeyCombinationsSplitAtPlus) {
    EXPECT_EQ(splitReplayKeyCombination("cmd + shift + a"), (Strings{"cmd", "shift", "a"}));
    EXPECT_EQ(splitReplayKeyCombination("+"), Strings{});
    // Pieces are trimmed and empty ones dropped, so doubled or trailing plus signs add no key.
    EXPECT_EQ(splitReplayKeyCombination(" a ++ b+"), (Strings{"a", "b"}));
    EXPECT_EQ(splitReplayKeyCombination(""), Strings{});
}

TEST(ShortcutReplayFileTest, ValidationSummariesAndEquality) {
    const ShortcutReplayScenario valid{.steps = {Step::note("a"), Step::wait(1), Step::releaseAll()}};
    EXPECT_EQ(ShortcutReplayFileValidation::of(valid), ShortcutReplayFileValidation::valid(3));
    EXPECT_EQ(ShortcutReplayFileValidation::valid(3).summary(), "3 steps");
    const ShortcutReplayScenario invalid{.version = 2, .steps = {Step::up("xx")}};
    // For an invalid scenario the summary joins the problems with a space, in validation order,
    // instead of counting steps.
    EXPECT_EQ(ShortcutReplayFileValidation::of(invalid).summary(),
              "Unsupported version 2. Use version 1. Step 1 uses unsupported key 'xx'.");

    const ShortcutReplayFile a{.url = "/r/a.tvreplay", .validation = ShortcutReplayFileValidation::valid(1)};
    ShortcutReplayFile b = a;
    b.validation = ShortcutReplayFileValidation::invalid("x");
    EXPECT_NE(a, b);
    ShortcutReplayFile c = a;
    // Only the scenario differs here, so equality must look beyond the address and the validation
    // result.
    c.scenario = valid;
    EXPECT_NE(a, c);
    EXPECT_EQ(a, (ShortcutReplayFile{.url = "/r/a.tvreplay", .validation = ShortcutReplayFileValidation::valid(1)}));
}

}  // namespace
}  // namespace torvane::shortcut_replay_scenario_tests
