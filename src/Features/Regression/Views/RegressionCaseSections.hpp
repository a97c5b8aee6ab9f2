#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Features/Regression/RegressionCase.hpp"
#include "Settings/ShortcutNaming.hpp"

namespace torvane {

// The rows of a regression case's detail page as plain values: the replay steps, the fixture
// set-up with its settings, and what must hold afterwards. The page draws them as they are; the
// texts are the page's own (not the replay controller's playback texts).

// How a marker or badge is coloured: the page maps these to its palette.
enum class RegressionTint { accent, secondary, orange, green, red };

// One step of the replay timeline.
struct RegressionReplayStepItem {
    int id = 0;      // the step's index in the scenario
    int number = 1;  // id + 1, as shown
    ShortcutReplayStep step = ShortcutReplayStep::releaseAll();
    std::int64_t defaultPressMilliseconds = 120;

    bool operator==(const RegressionReplayStepItem&) const = default;

    static std::vector<RegressionReplayStepItem> items(const ShortcutReplayScenario& scenario);
};

// What a step row shows.
struct RegressionReplayStepDescription {
    std::string symbol;
    RegressionTint tint = RegressionTint::accent;
    double circleOpacity = 0.14;
    bool emphasisedText = true;  // primary style; waits and notes are secondary
    // Markdown-like text: key names between "**" are bold. A note is kept as written in
    // `plainText` and has no emphasis.
    std::string markedText;
    // The same without the marks, for screen readers and for notes.
    std::string plainText;
    // The text as rich text: the bold names in <b>, everything else escaped.
    std::string richText;

    static RegressionReplayStepDescription of(const ShortcutReplayStep& step, std::int64_t defaultPressMilliseconds);
    // "Command" for cmd, "←" for left, any other token upper-cased.
    static std::string displayName(std::string_view token);
};

// A capsule badge on a window row.
struct RegressionCaseBadge {
    std::string title;
    std::string systemImage;
    RegressionTint tint = RegressionTint::secondary;
    bool operator==(const RegressionCaseBadge&) const = default;
};

struct RegressionPreparedWindowRow {
    std::string id;
    std::vector<RegressionCaseBadge> badges;  // Focused, Minimized, Hidden in that order
    bool operator==(const RegressionPreparedWindowRow&) const = default;
};

struct RegressionFixturePreparationRow {
    std::string applicationName;  // "Blank Safari", …
    std::vector<RegressionPreparedWindowRow> windows;
    bool activatesApplication = false;  // "Activate this application before replay"
    bool operator==(const RegressionFixturePreparationRow&) const = default;

    static RegressionFixturePreparationRow of(const RegressionFixturePreparation& preparation);
};

// One labelled value of the "Scenario Settings" block.
struct RegressionLabelledValue {
    std::string title;
    std::string value;
    bool operator==(const RegressionLabelledValue&) const = default;
};

// The overrides the page shows, in its order; the others (shortcut groups, destinations, …) are
// not drawn.
struct RegressionSettingsOverridesView {
    static bool hasVisibleOverrides(const RegressionSettingsOverrides& settings);
    static std::vector<RegressionLabelledValue> rows(const RegressionSettingsOverrides& settings, const ShortcutNaming& naming);
};

// One asserted flag of a window expectation.
struct RegressionExpectationBadge {
    std::string title;
    bool expected = true;  // met style (check, green) or negated (cross, secondary)
    bool operator==(const RegressionExpectationBadge&) const = default;
};

struct RegressionWindowExpectationRow {
    std::string applicationName;
    std::string windowID;
    std::optional<RegressionCaseBadge> activeBadge;  // only when the app's `active` is asserted
    // Empty unless key, main, minimized or visible is asserted; then presence first.
    std::vector<RegressionExpectationBadge> badges;
    std::optional<RegressionFrameExpectation> frame;
    std::optional<RegressionScreenExpectation> screen;
    bool operator==(const RegressionWindowExpectationRow&) const = default;
};

struct RegressionCaseExpectationsSection {
    std::optional<std::string> activationOrder;  // "Blank Safari → Blank Mail"
    bool preservesUnassertedWindows = false;     // "Other windows must remain unchanged"
    std::vector<RegressionWindowExpectationRow> windows;

    static RegressionCaseExpectationsSection of(const RegressionExpectations& expectations);
};

// Text with `&`, `<` and `>` escaped, for rich-text labels.
std::string regressionEscapedMarkup(std::string_view text);

}  // namespace torvane
