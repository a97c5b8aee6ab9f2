/*
 * Replaces user text in log messages and report strings with a fixed mark. redactMessage() runs
 * three passes in order: at most one sentence rule, then home paths, then the key=value rules,
 * each on the text the previous pass left. redactPayloadText() cuts a string at its first home
 * path and hands a string without one to redactMessage(). The rule tables are compiled once, on
 * first use, and shared by later calls.
 */
#include "Features/Diagnostics/DiagnosticLogRedaction.hpp"

#include <cstdlib>
#include <memory>

#include <unicode/regex.h>

namespace torvane {
namespace {

constexpr std::string_view redactedMark = "<redacted>";

// A log line of a known sentence form whose user part is replaced. `literal` must occur in any
// line the expression matches, so most lines skip the expression.
struct SentenceRule {
    std::string_view literal;
    std::shared_ptr<const icu::RegexPattern> expression;
    icu::UnicodeString replacement;
};

struct KeyRule {
    std::vector<std::string_view> literals;
    std::shared_ptr<const icu::RegexPattern> expression;
    icu::UnicodeString replacement;
};

// The expressions are fixed and always compile; ICU's matcher works without recursion, so a very
// long line costs time, never the stack.
std::shared_ptr<const icu::RegexPattern> compiled(const char* expression) {
    UParseError parseError;
    UErrorCode status = U_ZERO_ERROR;
    std::shared_ptr<const icu::RegexPattern> pattern(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(expression), 0, parseError, status));
    // Ending the process here keeps a rule from silently dropping out of its table.
    if (U_FAILURE(status) || !pattern) std::abort();
    return pattern;
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

// The program's own sentence-form lines that carry an app name, a window title, a path or a
// notice's text. `[\s\S]` rather than `.`, so a value with a line break is matched whole.
const std::vector<SentenceRule>& sentenceRules() {
    static const std::vector<SentenceRule> rules = [] {
        const auto rule = [](std::string_view literal, const char* expression, const char* replacement) {
            return SentenceRule{literal, compiled(expression), icu::UnicodeString::fromUTF8(replacement)};
        };
        // A lazy value before an optional suffix keeps that suffix: in "Focus fallback for Editor:
        // missing AX handle" only "Editor" is replaced, where a greedy value would swallow the
        // rest of the line too. Without the suffix the group is empty and adds nothing.
        return std::vector<SentenceRule>{
            rule("Notice: ", R"(^Notice: [\s\S]*$)", "Notice: <redacted>"),
            rule("Activation request failed for ", R"(^Activation request failed for [\s\S]*$)",
                 "Activation request failed for <redacted>"),
            rule("Could not find running app for ", R"(^Could not find running app for [\s\S]*$)",
                 "Could not find running app for <redacted>"),
            rule("Could not resolve app URL for ", R"(^Could not resolve app URL for (destination open: )?[\s\S]*$)",
                 "Could not resolve app URL for $1<redacted>"),
            rule("Destination open failed for ", R"(^Destination open failed for [\s\S]*$)",
                 "Destination open failed for <redacted>"),
            rule("Focus fallback for ", R"(^Focus fallback for [\s\S]*?(: missing AX handle)?$)",
                 "Focus fallback for <redacted>$1"),
            rule("Frontmost app is now ", R"(^Frontmost app is now [\s\S]*$)", "Frontmost app is now <redacted>"),
            rule("Hotkey registration failed for ", R"(^Hotkey registration failed for [\s\S]*$)",
                 "Hotkey registration failed for <redacted>"),
            rule("Process-manager activation failed for ", R"(^Process-manager activation failed for [\s\S]*$)",
                 "Process-manager activation failed for <redacted>"),
            rule(" failed for ", R"(^(AX focus \S+|\S+) failed for [\s\S]*$)", "$1 failed for <redacted>"),
            rule("Registered ", R"(^Registered [\s\S]*? as ([^\n]*)$)", "Registered <redacted> as $1"),
            rule(" URL", R"(^Received (\d+) URL(s?) to open: [\s\S]*$)", "Received $1 URL$2 to open: <redacted>"),
            rule("Launching ", R"(^Launching [\s\S]*$)", "Launching <redacted>"),
            rule("Focused ", R"(^Focused [\s\S]*$)", "Focused <redacted>"),
            rule("Opened ", R"(^Opened [\s\S]*?(; exact window focus needs Accessibility permission)?$)", "Opened <redacted>$1"),
            rule("Activated ", R"(^Activated [\s\S]*?(; window switching needs Accessibility permission)?$)",
                 "Activated <redacted>$1"),
        };
    }();
    return rules;
}

const std::vector<KeyRule>& keyRules() {
    static const std::vector<KeyRule> rules = [] {
        const auto rule = [](std::vector<std::string_view> literals, const char* expression, const char* replacement) {
            return KeyRule{std::move(literals), compiled(expression), icu::UnicodeString::fromUTF8(replacement)};
        };
        // Values have no closing mark, so each runs to the next key its expression lists, or to
        // the end. In "app=Editor target=Draft windows=a, b count=2" the first rule takes
        // everything after "windows=", the count included; then the target's value stops before "
        // windows=" and the app's before " target=". A key that is not listed counts as part of
        // the value: "app=Editor pid=7" loses its pid.
        return std::vector<KeyRule>{
            rule({"candidates=", "windows="}, R"(\b(candidates|windows)=[\s\S]*$)", "$1=<redacted>"),
            rule({"target=", "window="},
                 R"(\b(target|window)=[\s\S]*?(?= candidates=| windows=| app=| active=| count=| reason=|$))", "$1=<redacted>"),
            rule({"app=", "title=", "owner="},
                 R"(\b(app|title|owner)=[\s\S]*?(?= target=| window=| windows=| active=| count=| reason=|$))",
                 "$1=<redacted>"),
        };
    }();
    return rules;
}

bool containsAny(std::string_view text, const std::vector<std::string_view>& literals) {
    for (const auto literal : literals) {
        if (text.find(literal) != std::string_view::npos) return true;
    }
    return false;
}

}  // namespace

DiagnosticLogRedaction::DiagnosticLogRedaction(std::string homeFolder) : homePrefixes_{"/Users/", "/home/"} {
    while (homeFolder.size() > 1 && homeFolder.ends_with('/')) homeFolder.pop_back();
    // An empty folder or "/" adds no prefix, since "/" would match every absolute path. "/srv/u/"
    // has lost its slash above and gets exactly one back; folders under the two fixed prefixes are
    // already covered.
    if (homeFolder.size() > 1 && !homeFolder.starts_with("/home/") && !homeFolder.starts_with("/Users/")) {
        homePrefixes_.push_back(homeFolder + "/");
    }
}

std::string DiagnosticLogRedaction::redactHomePaths(std::string text) const {
    for (const auto& prefix : homePrefixes_) {
        // The prefix stays and what follows it is replaced, up to a quote or line break: in
        // "/home/u/my file.txt" the mark takes the place of "u/my file.txt", as a space does not
        // end a path. The search resumes after the prefix; from its start it would find the same
        // one forever.
        for (auto start = text.find(prefix); start != std::string::npos; start = text.find(prefix, start + prefix.size())) {
            const auto valueStart = start + prefix.size();
            auto end = text.find_first_of("\"'\n\r", valueStart);
            if (end == std::string::npos) end = text.size();
            text.replace(valueStart, end - valueStart, redactedMark);
        }
    }
    return text;
}

std::string DiagnosticLogRedaction::redactMessage(std::string_view message) const {
    std::string text(message);
    UErrorCode status = U_ZERO_ERROR;
    for (const auto& rule : sentenceRules()) {
        if (text.find(rule.literal) == std::string::npos) continue;
        // The matcher refers to this string without copying it, so it must stay a named variable
        // that outlives the matcher.
        const auto input = icu::UnicodeString::fromUTF8(text);
        const std::unique_ptr<icu::RegexMatcher> matcher(rule.expression->matcher(input, status));
        // matches() needs the whole text to fit, so a line that merely contains the literal goes
        // on to the next rule.
        if (U_FAILURE(status) || !matcher->matches(status)) continue;
        const auto replaced = matcher->replaceFirst(rule.replacement, status);
        if (U_SUCCESS(status)) text = toUtf8(replaced);
        break;
    }
    text = redactHomePaths(std::move(text));
    for (const auto& rule : keyRules()) {
        if (!containsAny(text, rule.literals)) continue;
        // ICU calls do nothing when handed a failed status, so each key rule starts with a fresh
        // one.
        status = U_ZERO_ERROR;
        const auto input = icu::UnicodeString::fromUTF8(text);
        const std::unique_ptr<icu::RegexMatcher> matcher(rule.expression->matcher(input, status));
        if (U_FAILURE(status)) continue;
        const auto replaced = matcher->replaceAll(rule.replacement, status);
        if (U_SUCCESS(status)) text = toUtf8(replaced);
    }
    return text;
}

std::string DiagnosticLogRedaction::redactPayloadText(std::string_view text) const {
    std::size_t first = std::string_view::npos;
    std::string_view firstPrefix;
    for (const auto& prefix : homePrefixes_) {
        // npos is the largest value, so a prefix that is not found never passes this test, and the
        // loop ends with the earliest path whatever the order of the prefixes.
        if (const auto found = text.find(prefix); found < first) {
            first = found;
            firstPrefix = prefix;
        }
    }
    // Unlike redactHomePaths(), this drops the whole rest of the string: "in '/home/u/a' at b"
    // keeps "in '/home/" and the mark, and " at b" is gone.
    if (first != std::string_view::npos) return std::string(text.substr(0, first)) + std::string(firstPrefix) + std::string(redactedMark);
    return redactMessage(text);
}

}  // namespace torvane
