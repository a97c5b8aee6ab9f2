/*
 * Turns the text of a replay file into a scenario. `load` chooses the format by file extension: a
 * script is checked as UTF-8, split from its frontmatter and parsed line by line, and other files
 * go to the JSON decoder. `parseLine` strips the comment, cuts the rest into words and then either
 * sets a field of the scenario or appends a step, so steps keep the order of the script. The first
 * bad line throws, and the partly filled scenario is dropped with it.
 */
#include "Features/ShortcutReplay/ShortcutReplayScriptParser.hpp"

#include <charconv>
#include <utility>
#include <cmath>
#include <vector>

#include "Features/ShortcutReplay/ShortcutReplayScriptLines.hpp"
#include "Features/ShortcutReplay/ShortcutReplayText.hpp"
#include "Foundation/NumberText.hpp"
#include "Foundation/Text.hpp"
#include "Foundation/Utf8.hpp"

namespace torvane {
namespace {

using ParseError = ShortcutReplayScriptParser::ParseError;

// The code point at `pos`, moving past it; a byte that starts no valid sequence stands for itself,
// so text that is not UTF-8 is still split the same way.
char32_t nextCodepoint(std::string_view text, std::size_t& pos) {
    const char32_t c = utf8::decode(text, pos);
    if (c != utf8::invalid) return c;
    // Moves on by exactly one byte, so loops over this function still reach the end of a text that
    // is not UTF-8.
    return static_cast<unsigned char>(text[pos++]);
}

// A whole number in base 10 with an optional sign, within 64 bits.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Without this check "+-5" would pass: the "+" is removed and the "-5" left over would be read
    // as a number.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    // Read with the sign in place, so that the most negative number fits.
    const std::string signedText = (negative ? "-" : "") + std::string(digits);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(signedText.data(), signedText.data() + signedText.size(), value);
    // A value beyond 64 bits sets `error`; trailing characters, as in "12x", leave `end` short of
    // the text's end.
    if (error != std::errc{} || end != signedText.data() + signedText.size()) return std::nullopt;
    return value;
}

// Digits with an optional fraction and exponent ("1.5", ".5", "5.", "2e3"), optionally signed;
// nothing else, so no "nan", "inf" or hexadecimal, whatever a C library would take.
std::optional<double> decimalNumber(std::string_view text) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    const std::size_t start = pos;
    const auto isDigit = [&](std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    std::size_t digitCount = 0;
    while (isDigit(pos)) ++pos, ++digitCount;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (isDigit(pos)) ++pos, ++digitCount;
    }
    // Refuses a lone sign or ".", since digits on either side of the point count but at least one
    // is needed.
    if (digitCount == 0) return std::nullopt;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
        // An exponent mark needs a digit after it, so "2e" and "2e+" are refused.
        if (!isDigit(pos)) return std::nullopt;
        while (isDigit(pos)) ++pos;
    }
    if (pos != text.size()) return std::nullopt;
    // The sign travels separately, because the text from `start` on no longer contains it.
    return decimalToDouble(text.substr(start), negative);
}

// The content of a line before its comment; a "#" inside quotes is text.
std::string_view withoutComment(std::string_view line, std::int64_t number) {
    // Each quote flips this flag; there is no escape for a quote. Comparing bytes is enough,
    // because '"' and '#' never occur inside a multi-byte UTF-8 sequence.
    bool inQuotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            inQuotes = !inQuotes;
        } else if (line[i] == '#' && !inQuotes) {
            return line.substr(0, i);
        }
    }
    // Reached only when no comment was cut off, so a stray quote after "#" does no harm, while a
    // quote left open before a "#" hides it and ends here.
    if (inQuotes) throw ParseError(number, replayText("Unterminated quoted string."));
    return line;
}

// Splits at Unicode white space outside quotes. The quotes themselves are dropped and only hold a
// word together: `press "cmd + a"` gives `press` and `cmd + a`, and `a"b c"d` gives the single
// word `ab cd`. An empty pair of quotes on its own adds no word.
std::vector<std::string> tokens(std::string_view content) {
    std::vector<std::string> result;
    std::string current;
    bool inQuotes = false;
    std::size_t pos = 0;
    while (pos < content.size()) {
        const std::size_t start = pos;
        const char32_t c = nextCodepoint(content, pos);
        if (c == U'"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && isUnicodeWhiteSpace(c)) {
            if (!current.empty()) result.push_back(std::exchange(current, {}));
        } else {
            current.append(content.substr(start, pos - start));
        }
    }
    if (!current.empty()) result.push_back(std::move(current));
    return result;
}

// Steps with `nextCodepoint`, as `textArgument` does when it skips, so both count malformed bytes
// alike.
std::size_t codepointCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) nextCodepoint(text, pos);
    return count;
}

// The rest of the trimmed line after the command word, for "name", "description" and "note".
std::string textArgument(std::string_view content, std::string_view firstToken, std::int64_t number) {
    std::size_t pos = 0;
    for (std::size_t skipped = codepointCount(firstToken); skipped > 0 && pos < content.size(); --skipped) {
        nextCodepoint(content, pos);
    }
    if (pos < content.size() && content[pos] == ':') ++pos;
    // The text comes from the line and not from the split words, so runs of spaces inside it
    // survive. Trimming happens before the quotes are removed, which lets `name " x "` keep its
    // inner spaces.
    std::string text = trimmed(content.substr(pos));
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    // Checked after unquoting, so `note ""` is refused just like a bare `note`.
    if (text.empty()) throw ParseError(number, replayText("Missing text for %@.", {firstToken}));
    return text;
}

// Drops colons at both ends and lowers ASCII letters, so "Name:" and "name" are one command. A
// word made only of colons becomes empty and ends as an unknown command.
std::string commandName(std::string_view firstToken) {
    std::size_t start = 0;
    std::size_t end = firstToken.size();
    while (start < end && firstToken[start] == ':') ++start;
    while (end > start && firstToken[end - 1] == ':') --end;
    return replayLowercased(firstToken.substr(start, end - start));
}

// `words` includes the command itself, so one argument means two words.
void requireOneArgument(const std::vector<std::string>& words, std::int64_t number) {
    if (words.size() != 2) {
        throw ParseError(number, replayText("%@ expects %@.", {words[0], replayText("1 argument")}));
    }
}

// Takes "key=value" and "key value" pairs in any mix. `defaults press=80 gap 0.1s` reads
// "press=80" as one word, then "gap" together with the word after it, giving `pressMs` 80 and
// `betweenStepsMs` 100. If a key is repeated, the last value wins.
void applyDefaults(const std::vector<std::string>& words, std::int64_t number, ShortcutReplayDefaults& defaults) {
    for (std::size_t i = 1; i < words.size(); ++i) {
        std::string key;
        std::string value;
        if (const auto equals = words[i].find('='); equals != std::string::npos) {
            key = words[i].substr(0, equals);
            value = words[i].substr(equals + 1);
        } else {
            if (i + 1 >= words.size()) throw ParseError(number, replayText("Missing duration."));
            key = words[i];
            // Consumes the value's word too, so the loop's own increment lands on the next key.
            value = words[++i];
        }
        // The duration is read before the key is checked, so a pair with both wrong reports the
        // duration.
        const std::int64_t milliseconds = parseReplayDuration(value, number);
        const std::string name = normalisedReplayName(key);
        if (name == "press" || name == "pressms") {
            defaults.pressMs = milliseconds;
        } else if (name == "gap" || name == "between" || name == "betweensteps" || name == "betweenstepsms" ||
                   name == "pause") {
            defaults.betweenStepsMs = milliseconds;
        } else {
            throw ParseError(number, replayText("Unknown default '%@'.", {key}));
        }
    }
}

// Reads `press <combination> [for <duration>]`. The combination must be one word, so one with
// spaces needs quotes: in `press cmd + a` the "+" is taken for the start of a "for" clause and
// refused. Without a "for", `hold` stays absent and the scenario's default applies.
ShortcutReplayStep pressStep(const std::vector<std::string>& words, std::int64_t number) {
    if (words.size() < 2) throw ParseError(number, replayText("Missing key combination."));
    std::optional<std::int64_t> hold;
    // Advances by a pair at a time, "for" and its duration; if the clause is repeated, the last
    // one wins.
    for (std::size_t i = 2; i < words.size(); i += 2) {
        if (replayLowercased(words[i]) != "for") {
            throw ParseError(number, replayText("Unexpected token '%@' in press command.", {words[i]}));
        }
        if (i + 1 >= words.size()) throw ParseError(number, replayText("Missing duration."));
        hold = parseReplayDuration(words[i + 1], number);
    }
    return ShortcutReplayStep::press(splitReplayKeyCombination(words[1]), hold);
}

// Blank and comment-only lines do nothing, though `parse` still counts them. A repeated `version`,
// `name` or `description` overwrites the earlier one, while step commands append.
void parseLine(std::string_view line, std::int64_t number, ShortcutReplayScenario& scenario) {
    const std::string content = trimmed(withoutComment(line, number));
    if (content.empty()) return;
    const auto words = tokens(content);
    // Content can be present and still give no words, as with a line of just `""`; `words[0]`
    // below needs at least one.
    if (words.empty()) return;
    const std::string command = commandName(words[0]);

    if (command == "version") {
        requireOneArgument(words, number);
        const auto version = wholeNumber(words[1]);
        if (!version) throw ParseError(number, replayText("Version must be a number."));
        scenario.version = *version;
    } else if (command == "name") {
        scenario.name = textArgument(content, words[0], number);
    } else if (command == "description") {
        scenario.description = textArgument(content, words[0], number);
    } else if (command == "defaults") {
        applyDefaults(words, number, scenario.defaults);
    } else if (command == "wait" || command == "sleep" || command == "pause") {
        requireOneArgument(words, number);
        scenario.steps.push_back(ShortcutReplayStep::wait(parseReplayDuration(words[1], number)));
    } else if (command == "down" || command == "hold") {
        requireOneArgument(words, number);
        scenario.steps.push_back(ShortcutReplayStep::down(words[1]));
    } else if (command == "up") {
        requireOneArgument(words, number);
        scenario.steps.push_back(ShortcutReplayStep::up(words[1]));
    } else if (command == "release") {
        requireOneArgument(words, number);
        // "all" in any ASCII case is reserved here and releases everything; another argument is a
        // key token, the same as for `up`.
        scenario.steps.push_back(replayLowercased(words[1]) == "all" ? ShortcutReplayStep::releaseAll()
                                                                      : ShortcutReplayStep::up(words[1]));
    } else if (command == "releaseall") {
        // The command must be written as one word; `commandName` keeps "-" and "_", so
        // "release-all" does not match.
        if (words.size() != 1) {
            throw ParseError(number, replayText("%@ expects %@.", {words[0], replayText("no arguments")}));
        }
        scenario.steps.push_back(ShortcutReplayStep::releaseAll());
    } else if (command == "press") {
        scenario.steps.push_back(pressStep(words, number));
    } else if (command == "note") {
        scenario.steps.push_back(ShortcutReplayStep::note(textArgument(content, words[0], number)));
    } else {
        throw ParseError(number, replayText("Unknown command '%@'.", {words[0]}));
    }
}

// Spaces around the dashes are allowed, but a line such as "----" is no marker.
bool isMarkerLine(std::string_view line) { return trimmed(line) == "---"; }

// Joins the lines from `from` up to but not including `to`; an empty range gives an empty text.
std::string joinedLines(const std::vector<std::string_view>& lines, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        // Tests the index and not whether `out` is empty, so that leading empty lines keep their
        // breaks.
        if (i > from) out += '\n';
        out += lines[i];
    }
    return out;
}

}  // namespace

ShortcutReplayScriptDocumentError::ShortcutReplayScriptDocumentError(Kind kind)
    : std::runtime_error(replayText("Replay frontmatter must end with a second --- line.")), kind_(kind) {}

// The base class is built first and reads `message` through a view; only after that is the text
// moved into `message_`.
ShortcutReplayScriptParser::ParseError::ParseError(std::int64_t line, std::string message)
    : std::runtime_error(replayText("Line %lld: %@", {line, std::string_view(message)})),
      line_(line),
      message_(std::move(message)) {}

ReplayFrontmatterSplit splitReplayFrontmatter(std::string_view text) {
    const auto lines = replayScriptLines(text);
    // `front()` is valid because `replayScriptLines` returns at least one line even for an empty
    // text.
    if (!isMarkerLine(lines.front())) return {std::nullopt, std::string(text)};
    for (std::size_t close = 1; close < lines.size(); ++close) {
        if (isMarkerLine(lines[close])) {
            // "---\na\n---\nwait 5" gives the frontmatter "a" and the body "wait 5". Two markers
            // in a row give a frontmatter that is present but empty, which differs from having
            // none.
            return {joinedLines(lines, 1, close), joinedLines(lines, close + 1, lines.size())};
        }
    }
    throw ShortcutReplayScriptDocumentError();
}

std::int64_t parseReplayDuration(std::string_view text, std::int64_t line) {
    const std::string duration = replayLowercased(trimmed(text));
    if (duration.empty()) throw ParseError(line, replayText("Duration cannot be empty."));
    // Used for "ms" values and for bare numbers. It takes no fraction, so "1.5ms" and "1.5" are
    // refused, as is a negative value.
    const auto wholeMilliseconds = [&](std::string_view digits) {
        const auto value = wholeNumber(digits);
        if (!value || *value < 0) throw ParseError(line, replayText("Invalid ms duration '%@'.", {digits}));
        return *value;
    };
    // Must be tested before "s", since "120ms" ends in "s" as well.
    if (duration.ends_with("ms")) return wholeMilliseconds(std::string_view(duration).substr(0, duration.size() - 2));
    if (duration.ends_with("s")) {
        const auto seconds = decimalNumber(std::string_view(duration).substr(0, duration.size() - 1));
        // 2^63 is the first value past the 64-bit range; a double holds it exactly.
        constexpr double limit = 9223372036854775808.0;
        // Fractions of a millisecond are cut off: "0.0015s" is 1.5 ms and becomes 1.
        const double milliseconds = seconds ? std::trunc(*seconds * 1000) : -1;
        // The sign of `*seconds` needs its own test, because "-0.0005s" truncates to negative
        // zero, which passes `>= 0`. The negated comparisons also refuse NaN, and the upper limit
        // keeps the cast below defined.
        if (!seconds || *seconds < 0 || !(milliseconds >= 0) || !(milliseconds < limit)) {
            throw ParseError(line, replayText("Invalid duration '%@'.", {text}));
        }
        return static_cast<std::int64_t>(milliseconds);
    }
    return wholeMilliseconds(duration);
}

ShortcutReplayScenario ShortcutReplayScriptParser::parse(std::string_view body) {
    ShortcutReplayScenario scenario;
    std::int64_t number = 0;
    for (const std::string_view line : replayScriptLines(body)) {
        // Incremented before the call, so the first line is number 1.
        parseLine(line, ++number, scenario);
    }
    return scenario;
}

ShortcutReplayScenario ShortcutReplayScenario::load(std::string_view data, std::string_view fileExtension) {
    // The extension is compared in any ASCII case and without a dot: ".tvreplay" would go to the
    // JSON decoder.
    if (replayLowercased(fileExtension) != "tvreplay") return decodeJson(data);
    std::size_t badOffset = 0;
    if (!utf8::isValid(data, badOffset)) {
        throw ShortcutReplayScriptParser::ParseError(1, replayText("Replay script must be valid UTF-8."));
    }
    // The split result is a temporary that lives until `parse` returns, which covers the views
    // `parse` takes into its body.
    return ShortcutReplayScriptParser::parse(splitReplayFrontmatter(data).body);
}

}  // namespace torvane
