/*
 * Runs the case validator against a table of small cases, each expecting either one exact problem
 * text or no problem. A row's YAML fragments are joined into one front matter, read by the real
 * decoder, and passed with the row's identifier, title and ending flag to the validator, so
 * decoder and validator are exercised together. The validator hands back a single problem, the
 * first it meets. A row that expects a problem must therefore satisfy each rule checked ahead of
 * the one it is about.
 */
#include <gtest/gtest.h>

#include <string>

#include "Features/Regression/RegressionCaseMetadata.hpp"
#include "Features/Regression/RegressionCaseValidation.hpp"

namespace torvane::regression_case_validation_tests {
namespace {

// Rows are filled by position, so the fields with defaults come last and a row can stop after the
// problem. The YAML fragments are pasted under their headings as they stand: they need two spaces
// of indentation and a closing newline, or the next heading would run into them.
struct RuleRow {
    std::string name;
    std::string fixtures;  // the "fixtures" list
    std::string expect;    // the "expect" mapping's lines
    std::string settings;  // the "settings" mapping's lines, if any
    // The complete message, compared as a whole; nullopt means the case must be accepted.
    std::optional<std::string> problem;
    // These three defaults pass their own rules, so a row about fixtures or expectations gets past
    // them. Because filling is positional, a row that changes the title must also give an
    // identifier, which is why the title rows pass a plain valid "a" first.
    std::string id = "quick-layout-2";
    std::string title = "Moves left";
    bool endsWithReleaseAll = true;
};

// Prepares windows a and b. Rows add another application by appending a list item at the same
// indentation, which works because the text ends in a newline.
const std::string safari = "  - application: safari\n    windows: [{id: a}, {id: b}]\n";
// One activity assertion on a prepared application is enough to satisfy the rule that a case must
// assert something, so rows about other rules can share it.
const std::string safariActive = "  applications: [{application: safari, active: true}]\n";

std::optional<std::string> problemOf(const RuleRow& row) {
    std::string yaml = "category: quick-layout\nfixtures:\n" + row.fixtures + "expect:\n" + row.expect;
    // The decoder input states this flag in each row, and a row that sets it itself must not get
    // the key twice. The line is indented to belong to "expect", so it has to be added before the
    // "settings" heading; after it, the flag would land in the wrong mapping.
    if (yaml.find("preserveUnassertedWindows") == std::string::npos) yaml += "  preserveUnassertedWindows: false\n";
    // With no settings the heading is left out altogether, because a bare "settings:" would be a
    // key with a null value instead of an absent one.
    if (!row.settings.empty()) yaml += "settings:\n" + row.settings;
    const auto metadata = RegressionCaseMetadata::decodeFrontmatter(yaml);
    return firstRegressionCaseProblem({row.id, row.title, row.endsWithReleaseAll, metadata.fixtures, metadata.settings,
                                       metadata.expectations});
}

TEST(RegressionCaseValidationTests, RulesInOrder) {
    // Builds an expectation for Safari's window a. The fields are pasted straight after the id, so
    // they must start with a comma: ", key: true" gives [{id: a, key: true}].
    const auto expectWindow = [](const std::string& fields) {
        return "  applications:\n    - application: safari\n      windows: [{id: a" + fields + "}]\n";
    };
    // Mail is listed before Calendar on purpose: the expected message reads "calendar, mail",
    // which shows that the names are sorted and not reported in the order written.
    const std::string mailCalendarConfigured =
        "  applications: [{application: mail, keyBinding: M}, {application: calendar, keyBinding: C}]\n";
    // Several rows come in pairs that mark a boundary. A minimum width of 0.5 fits a 0.5 frame
    // while 0.6 does not, and without a frame nothing is compared. An empty windowIDs list counts
    // as an assertion, but a bare application entry does not. The blank group name row puts a
    // memberless group G first and still expects the name message, so names are checked across the
    // groups before members. A window that was not prepared may be expected as present, but not
    // with a frame, and it cannot be expected as absent.
    std::vector<RuleRow> rows = {
        {"a valid case", safari, safariActive, "", std::nullopt},
        {"identifier with a lowercase letter outside ASCII", safari, safariActive, "", std::nullopt, "caf\xC3\xA9-2"},
        {"identifier with a capital", safari, safariActive, "", "The filename stem must use lowercase letters, numbers, and hyphens.", "Quick-layout"},
        {"identifier with an underscore", safari, safariActive, "", "The filename stem must use lowercase letters, numbers, and hyphens.", "a_b"},
        {"identifier with a space", safari, safariActive, "", "The filename stem must use lowercase letters, numbers, and hyphens.", "a b"},
        {"identifier with a dot", safari, safariActive, "", "The filename stem must use lowercase letters, numbers, and hyphens.", "case.v2"},
        {"empty identifier", safari, safariActive, "", "The filename stem must use lowercase letters, numbers, and hyphens.", ""},
        {"untitled", safari, safariActive, "", "Add an explicit replay name.", "a", "Untitled Replay"},
        {"blank title", safari, safariActive, "", "Add an explicit replay name.", "a", " \n "},
        {"replay without release all", safari, safariActive, "", "The replay must end with 'release all'.", "a", "T", false},
        {"safari prepared twice", safari + "  - application: safari\n    windows: [{id: c}]\n", safariActive, "",
         "Each fixture application may be prepared only once."},
        {"duplicate window ids", "  - application: safari\n    windows: [{id: a}, {id: a}]\n", safariActive, "",
         "Fixture safari has empty or duplicate window IDs."},
        {"blank window id", "  - application: safari\n    windows: [{id: ' '}]\n", safariActive, "",
         "Fixture safari has empty or duplicate window IDs."},
        {"title of spaces", "  - application: safari\n    windows: [{id: a, title: '   '}]\n", safariActive, "",
         "Fixture window safari.a has an empty title."},
        {"minimum as wide as the frame", "  - application: safari\n    windows: [{id: a, frame: {x: 0, y: 0, width: 0.5, height: 0.5}, minimumSize: {width: 0.5, height: 0.5}}]\n",
         safariActive, "", std::nullopt},
        {"minimum wider than the frame", "  - application: safari\n    windows: [{id: a, frame: {x: 0, y: 0, width: 0.5, height: 0.5}, minimumSize: {width: 0.6, height: 0.5}}]\n",
         safariActive, "", "Fixture window safari.a has a minimum size larger than its frame."},
        {"minimum without a frame", "  - application: safari\n    windows: [{id: a, minimumSize: {width: 1, height: 1}}]\n",
         safariActive, "", std::nullopt},
        {"focused window minimized", "  - application: safari\n    focusedWindowID: a\n    windows: [{id: a, minimized: true}]\n",
         safariActive, "", "Focused fixture window safari.a is unavailable."},
        {"focused window hidden", "  - application: safari\n    focusedWindowID: a\n    windows: [{id: a, visible: false}]\n",
         safariActive, "", "Focused fixture window safari.a is unavailable."},
        {"focused window unknown", "  - application: safari\n    focusedWindowID: z\n    windows: [{id: a}]\n",
         safariActive, "", "Focused fixture window safari.z is unavailable."},
        {"only the preserve flag", safari, "  applications: [{application: safari}]\n  preserveUnassertedWindows: true\n", "",
         "Add at least one application, window, or activation-order assertion."},
        {"an empty inventory is an assertion", safari, "  applications: [{application: safari, windowIDs: []}]\n", "", std::nullopt},
        {"safari expected twice", safari, "  applications: [{application: safari, active: true}, {application: safari}]\n", "",
         "Each application may appear only once in expect.applications."},
        {"two active apps", safari + "  - application: mail\n    windows: []\n",
         "  applications: [{application: safari, active: true}, {application: mail, active: true}]\n", "",
         "At most one fixture application can be expected to be active."},
        {"one active, one not", safari + "  - application: mail\n    windows: []\n",
         "  applications: [{application: safari, active: true}, {application: mail, active: false}]\n", "", std::nullopt},
        {"app configured twice", safari, safariActive,
         "  applications: [{application: safari, keyBinding: A}, {application: safari, keyBinding: B}]\n",
         "Each application may appear only once in settings.applications."},
        {"configured apps not prepared, sorted", safari, safariActive, mailCalendarConfigured,
         "Configured applications are not prepared: calendar, mail."},
        {"configured app overrides nothing", safari, safariActive, "  applications: [{application: safari}]\n",
         "Each configured application must override at least one setting."},
        {"layer without a key", safari, safariActive, "  applications: [{application: safari, shortcutLayer: second}]\n",
         "A configured shortcut layer requires a key binding."},
        {"destination app not prepared", safari, safariActive,
         "  destinationShortcuts: [{application: mail, name: D, folderURL: 'file:///tmp/', keyBinding: D}]\n",
         "Destination applications are not prepared: mail."},
        {"blank group name", safari, safariActive,
         "  shortcutGroups: [{name: G, keyBinding: G, members: []}, {name: ' ', keyBinding: H, members: [safari]}]\n",
         "Regression shortcut groups must have a name."},
        {"group without members", safari, safariActive, "  shortcutGroups: [{name: G, keyBinding: G, members: []}]\n",
         "Regression shortcut group G must have at least one member."},
        {"group with a member twice", safari, safariActive,
         "  shortcutGroups: [{name: G, keyBinding: G, members: [messages, messages]}]\n",
         "Regression shortcut group G has duplicate members."},
        {"group member not prepared", safari, safariActive,
         "  shortcutGroups: [{name: G, keyBinding: G, members: [safari, messages]}]\n",
         "Regression shortcut group G members are not prepared: messages."},
        {"activation order names an unprepared app", safari,
         "  applications: [{application: safari, active: true}]\n  activationOrder: [calendar]\n", "",
         "Expected applications are not prepared: calendar."},
        {"window expectations repeat", safari,
         "  applications:\n    - application: safari\n      windows: [{id: a}, {id: a}]\n", "",
         "Application safari has empty or duplicate window expectations."},
        {"inventory repeats", safari, "  applications: [{application: safari, windowIDs: [a, a]}]\n", "",
         "Application safari has empty or duplicate expected window IDs."},
        {"absent window listed in the inventory", safari,
         "  applications:\n    - {application: safari, windowIDs: [a], windows: [{id: a, presence: absent}]}\n", "",
         "Window safari.a presence conflicts with the expected windowIDs inventory."},
        {"present window missing from the inventory", safari,
         "  applications:\n    - {application: safari, windowIDs: [b], windows: [{id: a}]}\n", "",
         "Window safari.a presence conflicts with the expected windowIDs inventory."},
        {"absent window with state", safari, expectWindow(", presence: absent, minimized: true"), "",
         "Absent window safari.a cannot have state assertions."},
        {"absent window never prepared", "  - application: safari\n    windows: [{id: b}]\n", expectWindow(", presence: absent"), "",
         "Absent window safari.a is not part of the initial fixture state."},
        {"frame on a window the replay creates", "  - application: safari\n    windows: [{id: b}]\n", expectWindow(", frame: leftHalf"), "",
         "Frame and screen assertions require initial window safari.a."},
        {"a window the replay creates, without frame or screen", "  - application: safari\n    windows: [{id: b}]\n",
         expectWindow(", key: true"), "", std::nullopt},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports each failing row, and the
    // row name tells them apart.
    for (const RuleRow& row : rows) EXPECT_EQ(problemOf(row), row.problem) << row.name;
}

}  // namespace
}  // namespace torvane::regression_case_validation_tests
