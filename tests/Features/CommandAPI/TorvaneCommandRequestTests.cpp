/*
 * Checks the JSON form of command requests in both directions, and the texts of the enumerations
 * it is built from. Documents go through decodeCommandRequest, with a refusal turned into an empty
 * optional, and the results are compared as whole requests. Encoding is checked by the keys
 * present and by decoding the text again. Running through the tests is the rule that an absent
 * field is not the same as an empty, zero or default one.
 */
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "Features/CommandAPI/TorvaneCommandRequest.hpp"

namespace torvane::torvane_command_request_tests {
namespace {

// Only CommandMessageError counts as a refusal. Another exception leaves the helper and fails the
// test, so a crash in the JSON library is not mistaken for a proper refusal.
std::optional<TorvaneCommandRequest> decoded(const std::string& json) {
    try {
        return decodeCommandRequest(json);
    } catch (const CommandMessageError&) {
        return std::nullopt;
    }
}

// A set ignores the order of the keys, so the tests fix which fields are written and not their
// sequence.
std::set<std::string> keysOf(const nlohmann::ordered_json& object) {
    std::set<std::string> keys;
    for (const auto& item : object.items()) keys.insert(item.key());
    return keys;
}

TEST(TorvaneCommandRequestTest, RefusesDocumentsThatBreakTheTypeRules) {
    // The rows cover broken JSON, a top level that is no object, missing required fields, wrong
    // types and unknown enumeration texts. Types are not converted: "4" is no version, and neither
    // 1 nor "true" is a boolean. A null is refused where the field is required, as for the version
    // or the app of a focus command. Enumeration texts are exact, so "Status" and "combineLeft"
    // fail.
    const std::vector<std::string> refused = {
        "",
        "{",
        "[]",
        R"("status")",
        R"({"command":"status"})",
        R"({"version":"4","command":"status"})",
        R"({"version":4.5,"command":"status"})",
        R"({"version":null,"command":"status"})",
        R"({"version":4})",
        R"({"version":4,"command":"Status"})",
        R"({"version":4,"command":"list"})",
        R"({"version":4,"command":7})",
        R"({"version":4,"command":"apps","apps":{}})",
        R"({"version":4,"command":"apps","apps":{"configuredOnly":1}})",
        R"({"version":4,"command":"apps","apps":{"configuredOnly":"true"}})",
        R"({"version":4,"command":"apps","apps":[]})",
        R"({"version":4,"command":"focus","focus":{}})",
        R"({"version":4,"command":"focus","focus":{"app":null}})",
        R"({"version":4,"command":"focus","focus":{"app":{"name":5}}})",
        R"({"version":4,"command":"window","window":{"action":"place","recipe":["combineLeft"]}})",
        R"({"version":4,"command":"window","window":{"action":"place","recipe":"left"}})",
        R"({"version":4,"command":"window","window":{"action":"resize","steps":"2"}})",
        R"({"version":4,"command":"window","window":{"action":"MAXIMIZE"}})",
        R"({"version":4,"command":"window","window":{}})",
        R"({"version":4,"command":"shortcut","shortcut":{"target":"tab"}})",
        R"({"version":4,"command":"finder","finder":{"action":"open"}})",
        R"({"version":4,"command":"profiles","profiles":{"action":"use","profile":["Work"]}})",
        R"({"version":4,"command":"regression","regression":{"caseID":"a"}})",
    };
    for (const auto& json : refused) EXPECT_EQ(decoded(json), std::nullopt) << json;
}

TEST(TorvaneCommandRequestTest, DecodesWhatTheTypeRulesAllow) {
    struct Case {
        std::string json;
        TorvaneCommandRequest expected;
    };
    // Left as constructed, yet expected for version 4 and the status command, so this test also
    // relies on those being the defaults.
    TorvaneCommandRequest status;
    TorvaneCommandRequest version3;
    // Another version number still decodes. Whether a version is supported is not decided at this
    // step.
    version3.version = 3;
    TorvaneCommandRequest appsWithNull;
    appsWithNull.command = TorvaneCommand::apps;
    // An empty app object gives a selector that is present with no fields set. The decoder accepts
    // it, though it names no app.
    TorvaneCommandRequest emptySelector;
    emptySelector.command = TorvaneCommand::focus;
    emptySelector.focus = TorvaneFocusCommand{};
    TorvaneCommandRequest emptyName = emptySelector;
    // An empty name is kept as a present value and does not turn into an absent one.
    emptyName.focus->app.name = "";
    TorvaneCommandRequest place;
    place.command = TorvaneCommand::window;
    place.window = TorvaneWindowCommand{.action = TorvaneWindowAction::place,
                                        .recipe = std::vector{TorvaneWindowPlacementStep::left,
                                                              TorvaneWindowPlacementStep::combineRight,
                                                              TorvaneWindowPlacementStep::larger}};
    // The recipe is present with no steps, which must not compare equal to a missing recipe.
    TorvaneCommandRequest emptyRecipe;
    emptyRecipe.command = TorvaneCommand::window;
    emptyRecipe.window = TorvaneWindowCommand{.action = TorvaneWindowAction::place,
                                              .recipe = std::vector<TorvaneWindowPlacementStep>{}};
    // Zero is taken over as it stands. Unlike resizeStepCount for URLs, the decoder checks the
    // type and not the range.
    TorvaneCommandRequest zeroSteps;
    zeroSteps.command = TorvaneCommand::window;
    zeroSteps.window = TorvaneWindowCommand{.action = TorvaneWindowAction::resize,
                                            .resizeDirection = TorvaneWindowResizeDirection::smaller,
                                            .steps = 0};
    // The command stays status while a window part is filled in: a part that does not belong to
    // the command is decoded and kept, not refused or dropped.
    TorvaneCommandRequest statusWithWindow;
    statusWithWindow.window = TorvaneWindowCommand{.action = TorvaneWindowAction::center};
    TorvaneCommandRequest shortcut;
    shortcut.command = TorvaneCommand::shortcut;
    shortcut.shortcut = TorvaneShortcutCommand{.app = TorvaneAppSelector{.shortcutKey = "k"},
                                               .target = TorvaneTemporaryShortcutTarget::window,
                                               .key = "j"};
    TorvaneCommandRequest regression;
    regression.command = TorvaneCommand::regression;
    regression.regression = TorvaneRegressionCommand{.action = TorvaneRegressionAction::run, .categoryID = "core"};

    // A whole number written as 4.0 is read as 4, whereas 4.5 is refused above. The row with the
    // bytes EF BB BF shows that a UTF-8 byte order mark is skipped; it is an ordinary string
    // because a raw one would not turn the escapes into bytes. Unknown keys are ignored at the top
    // level and inside the selector. A null for an optional field, such as apps or recipe, reads
    // as absent.
    const std::vector<Case> cases = {
        {R"({"version":4,"command":"status"})", status},
        {R"({"version":4.0,"command":"status"})", status},
        {"\xEF\xBB\xBF{\"command\":\"status\",\"version\":4}", status},
        {R"({"version":3,"command":"status"})", version3},
        {R"({"version":4,"command":"apps","apps":null})", appsWithNull},
        {R"({"version":4,"command":"focus","focus":{"app":{}}})", emptySelector},
        {R"({"version":4,"command":"focus","focus":{"app":{"name":"","extra":1}},"extra":[1]})", emptyName},
        {R"({"version":4,"command":"window","window":{"action":"place","recipe":["left","combine-right","larger"]}})",
         place},
        {R"({"version":4,"command":"window","window":{"action":"place","recipe":[]}})", emptyRecipe},
        {R"({"version":4,"command":"window","window":{"action":"resize","resizeDirection":"smaller","steps":0,"recipe":null}})",
         zeroSteps},
        {R"({"version":4,"command":"status","window":{"action":"center"}})", statusWithWindow},
        {R"({"version":4,"command":"shortcut","shortcut":{"app":{"shortcutKey":"k"},"target":"window","key":"j"}})",
         shortcut},
        {R"({"version":4,"command":"regression","regression":{"action":"run","categoryID":"core"}})", regression},
    };
    for (const auto& c : cases) EXPECT_EQ(decoded(c.json), c.expected) << c.json;
}

TEST(TorvaneCommandRequestTest, EncodesOnlyPresentFieldsAndReadsBackTheSameRequest) {
    TorvaneCommandRequest bare;
    bare.command = TorvaneCommand::workspace;
    // Absent parts must be left out entirely; writing them as null would add their keys to this
    // set.
    EXPECT_EQ(keysOf(bare.encoded()), (std::set<std::string>{"version", "command"}));

    // Fills a part for many commands at once, though a real request needs one, so that a field
    // forgotten in encoding or decoding shows up. The version is 7 so that a default put in its
    // place would be noticed.
    TorvaneCommandRequest full;
    full.version = 7;
    full.command = TorvaneCommand::window;
    full.apps = TorvaneAppsCommand{true};
    full.focus = TorvaneFocusCommand{TorvaneAppSelector{"Safari", "com.apple.Safari", "id", "S"}};
    full.finder = TorvaneFinderCommand{TorvaneFinderAction::focus, "Downloads"};
    full.profiles = TorvaneProfilesCommand{TorvaneProfilesAction::use, "Work"};
    // The values are given by position, so they must follow the order in which the fields are
    // declared.
    full.window = TorvaneWindowCommand{TorvaneWindowAction::history,
                                       TorvaneAppSelector{.name = "Mail"},
                                       TorvaneWindowResizeDirection::larger,
                                       3,
                                       std::vector{TorvaneWindowPlacementStep::combineDown},
                                       TorvaneWindowHistoryDirection::forward};
    full.workspace = TorvaneWorkspaceCommand{TorvaneAppSelector{.bindingID = "b"}};
    // The app is left out on purpose: the key check on the shortcut below expects just target and
    // key.
    full.shortcut = TorvaneShortcutCommand{std::nullopt, TorvaneTemporaryShortcutTarget::app, "k"};
    full.regression = TorvaneRegressionCommand{TorvaneRegressionAction::stop, "case", "category"};
    full.desktop = TorvaneDesktopCommand{TorvaneDesktopAction::addDisplay, 2, 1920, 1080};
    const auto encoded = full.encoded();
    EXPECT_EQ(keysOf(encoded), (std::set<std::string>{"version", "command", "apps", "focus", "finder", "profiles",
                                                      "window", "workspace", "shortcut", "regression", "desktop"}));
    // Enumerations are written as their texts, with hyphens, and not as numbers or as the names
    // used in the code.
    EXPECT_EQ(encoded["desktop"]["action"], "add-display");
    EXPECT_EQ(keysOf(encoded["window"]), (std::set<std::string>{"action", "app", "resizeDirection", "steps",
                                                                "recipe", "historyDirection"}));
    EXPECT_EQ(encoded["window"]["recipe"], nlohmann::ordered_json::array({"combine-down"}));
    EXPECT_EQ(keysOf(encoded["shortcut"]), (std::set<std::string>{"target", "key"}));
    // The key checks above do not look at most values. Comparing the request read back with the
    // first one does, and for the bare request it also shows that missing parts stay absent.
    EXPECT_EQ(decoded(encodeCommandRequest(full)), full);
    EXPECT_EQ(decoded(encodeCommandRequest(bare)), bare);
}

// The other tests compare whole requests, so they are worth only as much as this equality. If it
// treated an absent recipe as an empty one, the decoding cases for the two could not be told
// apart.
TEST(TorvaneCommandRequestTest, AbsentFieldsDifferFromEmptyOrDefaultOnes) {
    TorvaneCommandRequest absent;
    absent.command = TorvaneCommand::window;
    absent.window = TorvaneWindowCommand{.action = TorvaneWindowAction::place};
    // Both copies differ from the first request in a single optional field, so an inequality can
    // come from that field alone.
    TorvaneCommandRequest emptyRecipe = absent;
    emptyRecipe.window->recipe = std::vector<TorvaneWindowPlacementStep>{};
    TorvaneCommandRequest stepsOne = absent;
    stepsOne.window->steps = 1;
    EXPECT_NE(absent, emptyRecipe);
    EXPECT_NE(absent, stepsOne);
    // Guards against a comparison that finds everything unequal, which would satisfy the two
    // checks above.
    EXPECT_EQ(absent, absent);
}

TEST(TorvaneCommandEnumerationsTest, TextsAreExactAndRoundTrip) {
    // Fixes the exact text, which the loops below cannot do: a round trip also succeeds when
    // writing and reading share the same wrong spelling.
    EXPECT_EQ(rawValue(TorvaneWindowPlacementStep::combineLeft), "combine-left");
    EXPECT_EQ(fromRawValue<TorvaneWindowPlacementStep>("combineLeft"), std::nullopt);
    EXPECT_EQ(fromRawValue<TorvaneCommand>("Status"), std::nullopt);
    // The loops take their values from allCases, so a value it lists is covered without a change
    // here. Two values sharing one text would fail, because the text can lead back to only one of
    // them.
    for (auto step : allCases<TorvaneWindowPlacementStep>()) EXPECT_EQ(fromRawValue<TorvaneWindowPlacementStep>(rawValue(step)), step);
    for (auto command : allCases<TorvaneCommand>()) EXPECT_EQ(fromRawValue<TorvaneCommand>(rawValue(command)), command);
    for (auto action : allCases<TorvaneWindowAction>()) EXPECT_EQ(fromRawValue<TorvaneWindowAction>(rawValue(action)), action);
    for (auto action : allCases<TorvaneProfilesAction>()) EXPECT_EQ(fromRawValue<TorvaneProfilesAction>(rawValue(action)), action);
    for (auto action : allCases<TorvaneRegressionAction>()) EXPECT_EQ(fromRawValue<TorvaneRegressionAction>(rawValue(action)), action);
}

}  // namespace
}  // namespace torvane::torvane_command_request_tests
