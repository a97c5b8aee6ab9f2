/*
 * Checks the text form of a replay: the line parser, the duration reader, the frontmatter splitter
 * and the loader that uses them. The loader picks the script or JSON route by extension; for a
 * script it splits off the frontmatter and parses the rest, one command per line. Commands either
 * append a step or set scenario fields. The first bad line ends parsing with an error that carries
 * its line number.
 */
#include <gtest/gtest.h>

#include "Features/ShortcutReplay/ShortcutReplayScriptParser.hpp"

namespace torvane::shortcut_replay_script_parser_tests {
namespace {

using Step = ShortcutReplayStep;
using ParseError = ShortcutReplayScriptParser::ParseError;

ShortcutReplayScenario parsed(std::string_view body) { return ShortcutReplayScriptParser::parse(body); }

// Catches only ParseError, so any other exception escapes and fails the test instead of passing as
// a message.
std::string failure(std::string_view body) {
    try {
        parsed(body);
    } catch (const ParseError& error) {
        return error.what();
    }
    return "parsed";
}

TEST(ShortcutReplayScriptParserTest, CommandsAppendTheirSteps) {
    // Command names ignore case and may end in a colon. release all lets go of every key, but up
    // all names a key called all. With two for parts the last one counts, so the hold is 2. A hash
    // starts a comment unless it is quoted, and a line of empty quotes adds no step.
    const struct {
        const char* script;
        std::vector<Step> steps;
    } cases[] = {
        {"WAIT 1S", {Step::wait(1000)}},
        {"Wait: 1000", {Step::wait(1000)}},
        {"sleep 5ms\npause 0.5s", {Step::wait(5), Step::wait(500)}},
        {"down cmd\nhold a\nup a", {Step::down("cmd"), Step::down("a"), Step::up("a")}},
        {"release ALL\nrelease a\nreleaseall", {Step::releaseAll(), Step::up("a"), Step::releaseAll()}},
        {"up all", {Step::up("all")}},
        {"press cmd+a for 200ms", {Step::press({"cmd", "a"}, 200)}},
        {"press \"cmd + a\" FOR 1s", {Step::press({"cmd", "a"}, 1000)}},
        {"press a for 1 for 2", {Step::press({"a"}, 2)}},
        {"press +", {Step::press({})}},
        {"press hyper+left", {Step::press({"hyper", "left"})}},
        {"note \"a # b\"", {Step::note("a # b")}},
        {"note a # b", {Step::note("a")}},
        {"note then \"hi\"", {Step::note("then \"hi\"")}},
        {"note \"one\" \"two\"", {Step::note("one\" \"two")}},
        {"\"note\" hello", {Step::note("e\" hello")}},
        {"\"\"\n  # only a comment\n\n\"\" \"\"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parsed(c.script).steps, c.steps) << c.script;
    }
}

TEST(ShortcutReplayScriptParserTest, HeaderCommandsSetTheScenario) {
    // Header commands are accepted after steps, and a later value replaces an earlier one: press
    // goes from 200 to 1000 ms, the gap from 50 to 0. The bare defaults line changes nothing. The
    // description keeps its inner double spaces and loses the outer ones.
    const auto scenario = parsed(
        "press a\nversion 3\nname: \"My Replay\"\ndescription  Shows  a  thing \ndefaults press=200 gap 50\n"
        "defaults Press-MS=1s\ndefaults between_steps=0\ndefaults");
    EXPECT_EQ(scenario.version, 3);
    EXPECT_EQ(scenario.name, "My Replay");
    EXPECT_EQ(scenario.description, "Shows  a  thing");
    EXPECT_EQ(scenario.defaults, (ShortcutReplayDefaults{1000, 0}));
    EXPECT_EQ(scenario.steps, std::vector<Step>{Step::press({"a"})});

    // The colon belongs to the command only when it touches the name; here it is part of the text.
    EXPECT_EQ(parsed("name : X").name, ": X");
    EXPECT_EQ(parsed("version +7").version, 7);
    EXPECT_EQ(parsed("version -9223372036854775808").version, INT64_MIN);
    EXPECT_EQ(parsed("").steps, std::vector<Step>{});
}

TEST(ShortcutReplayScriptParserTest, EveryErrorNamesItsLine) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"note \"a", "Line 1: Unterminated quoted string."},
        {"\"", "Line 1: Unterminated quoted string."},
        {"wait 1\n\njump 2", "Line 3: Unknown command 'jump'."},
        {"Jump: 1", "Line 1: Unknown command 'Jump:'."},
        {"name:\"x\"", "Line 1: Unknown command 'name:x'."},
        {"wait 5 s", "Line 1: wait expects 1 argument."},
        {"WAIT: 1 2", "Line 1: WAIT: expects 1 argument."},
        {"down", "Line 1: down expects 1 argument."},
        {"release a b", "Line 1: release expects 1 argument."},
        {"releaseall now", "Line 1: releaseall expects no arguments."},
        {"version 1 2", "Line 1: version expects 1 argument."},
        {"version two", "Line 1: Version must be a number."},
        {"version 1.0", "Line 1: Version must be a number."},
        {"version +-1", "Line 1: Version must be a number."},
        {"version 9223372036854775808", "Line 1: Version must be a number."},
        {"name", "Line 1: Missing text for name."},
        {"note \"\"", "Line 1: Missing text for note."},
        {"Description:", "Line 1: Missing text for Description:."},
        {"press", "Line 1: Missing key combination."},
        {"press a 200", "Line 1: Unexpected token '200' in press command."},
        {"press a for", "Line 1: Missing duration."},
        {"defaults press", "Line 1: Missing duration."},
        {"defaults speed=5", "Line 1: Unknown default 'speed'."},
        {"defaults speed=abc", "Line 1: Invalid ms duration 'abc'."},
        {"defaults press=", "Line 1: Duration cannot be empty."},
        {"wait 1.5", "Line 1: Invalid ms duration '1.5'."},
        {"wait -5", "Line 1: Invalid ms duration '-5'."},
        {"wait a\r\nwait 1x", "Line 1: Invalid ms duration 'a'."},
        {"wait 1\r\nwait x", "Line 3: Invalid ms duration 'x'."},
        {"wait 1\vwait 2\fwait 3\xC2\x85wait 4\xE2\x80\xA8wait 5\xE2\x80\xA9wait y",
         "Line 6: Invalid ms duration 'y'."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure(c.script), c.error) << c.script;
    }
}

TEST(ShortcutReplayScriptParserTest, ParsingStopsAtTheFirstBadLine) {
    try {
        parsed("wait 1\nbogus\nalso bogus");
        FAIL();
    } catch (const ParseError& error) {
        EXPECT_EQ(error, ParseError(2, "Unknown command 'bogus'."));
    }
}

TEST(ShortcutReplayDurationTest, DurationsGiveWholeMilliseconds) {
    // A bare number or the ms suffix takes whole milliseconds; the s suffix also allows fractions
    // and exponents. What is left below a millisecond is cut, not rounded: 0.0015s is 1.5 ms and
    // gives 1.
    const struct {
        const char* text;
        std::int64_t milliseconds;
    } cases[] = {
        {"120", 120}, {"120ms", 120}, {"120MS", 120}, {" 0.12s ", 120}, {"1.5s", 1500},  {"0.0015s", 1},
        {"+5", 5},    {"0", 0},       {"2e3s", 2000000}, {".5s", 500},   {"5.s", 5000}, {"1E-3S", 1},
        {"-0s", 0},   {"9223372036854775807ms", INT64_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseReplayDuration(c.text, 1), c.milliseconds) << c.text;
    }
}

TEST(ShortcutReplayDurationTest, RefusedFormsNameTheirText) {
    // The ms form quotes the text without its suffix, so -5ms reports -5, while the s form quotes
    // it whole. Negative seconds must be refused before the fraction is cut, since -0.0001s would
    // otherwise become 0.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"  ", "Duration cannot be empty."},
        {"1.5", "Invalid ms duration '1.5'."},
        {"-5ms", "Invalid ms duration '-5'."},
        {"ms", "Invalid ms duration ''."},
        {"9223372036854775808", "Invalid ms duration '9223372036854775808'."},
        {"0x10", "Invalid ms duration '0x10'."},
        {"-1s", "Invalid duration '-1s'."},
        {"-0.0001s", "Invalid duration '-0.0001s'."},
        {"nans", "Invalid duration 'nans'."},
        {"infs", "Invalid duration 'infs'."},
        {"InfinityS", "Invalid duration 'InfinityS'."},
        {"0x1p3s", "Invalid duration '0x1p3s'."},
        {"1e400s", "Invalid duration '1e400s'."},
        {"1e17s", "Invalid duration '1e17s'."},
        {"9.3e15s", "Invalid duration '9.3e15s'."},
        {"1e", "Invalid ms duration '1e'."},
        {"1es", "Invalid duration '1es'."},
        {". s", "Invalid duration '. s'."},
        {"s", "Invalid duration 's'."},
    };
    for (const auto& c : cases) {
        try {
            parseReplayDuration(c.text, 4);
            ADD_FAILURE() << c.text;
        } catch (const ParseError& error) {
            EXPECT_EQ(error, ParseError(4, c.message)) << c.text;
        }
    }
    // Close to the limit: 9.2e15 s is 9.2e18 ms and fits a signed 64-bit integer, which ends near
    // 9.223e18, while 9.3e15s above does not.
    EXPECT_EQ(parseReplayDuration("9.2e15s", 1), 9200000000000000000);
}

TEST(ShortcutReplayFrontmatterTest, SplitsAtTwoMarkerLines) {
    using Split = ReplayFrontmatterSplit;
    EXPECT_EQ(splitReplayFrontmatter("wait 1\n"), (Split{std::nullopt, "wait 1\n"}));
    EXPECT_EQ(splitReplayFrontmatter("---\nid: a\nname: b\n---\nwait 1\npress a"),
              (Split{"id: a\nname: b", "wait 1\npress a"}));
    EXPECT_EQ(splitReplayFrontmatter(" --- \r\n---"), (Split{"", ""}));
    EXPECT_EQ(splitReplayFrontmatter("---\n---\n"), (Split{"", ""}));
    // The opening marker must be the very first line; after a blank line the whole text is body.
    EXPECT_EQ(splitReplayFrontmatter("\n---\nx\n---"), (Split{std::nullopt, "\n---\nx\n---"}));
    EXPECT_THROW(splitReplayFrontmatter("---\nwait 1\n"), ShortcutReplayScriptDocumentError);
    EXPECT_THROW(splitReplayFrontmatter("---"), ShortcutReplayScriptDocumentError);
}

std::string loadFailure(std::string_view data, std::string_view extension) {
    try {
        ShortcutReplayScenario::load(data, extension);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "loaded";
}

TEST(ShortcutReplayLoaderTest, ExtensionPicksScriptOrJson) {
    // The extension is matched without regard to case, and the frontmatter is cut off without
    // being parsed, so broken YAML does not stop the load.
    EXPECT_EQ(ShortcutReplayScenario::load("---\nnot: [yaml\n---\npress a", "TVREPLAY").steps,
              std::vector<Step>{Step::press({"a"})});
    EXPECT_EQ(ShortcutReplayScenario::load(R"({"steps": [{"note": "x"}]})", "json").steps,
              std::vector<Step>{Step::note("x")});
    EXPECT_EQ(loadFailure("---\nwait 1", "tvreplay"), "Replay frontmatter must end with a second --- line.");
    EXPECT_EQ(loadFailure("\n---", "tvreplay"), "Line 2: Unknown command '---'.");
    // Line numbers start after the frontmatter: bad is the fifth line of the data but the second
    // of the body.
    EXPECT_EQ(loadFailure("---\nx\n---\nwait 1\nbad", "tvreplay"), "Line 2: Unknown command 'bad'.");
    EXPECT_EQ(loadFailure("wait 1\n\xFF", "tvreplay"), "Line 1: Replay script must be valid UTF-8.");
    EXPECT_NE(loadFailure("press a", "json"), "loaded");
}

}  // namespace
}  // namespace torvane::shortcut_replay_script_parser_tests
