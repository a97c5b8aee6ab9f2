// The texts the regression pages share: the end-of-run announcement, durations, the terminal
// lines, the report's header and facts, and the archive's proposed file name.

#include <gtest/gtest.h>

#include <sstream>

#include "Features/CommandAPI/CommandLineInvocation.hpp"
#include "Features/Regression/Views/RegressionPresentation.hpp"

namespace torvane::regression_presentation_tests {
namespace {

// Message and evidence stay empty: the texts checked here are made from the id, the outcome and
// the duration.
TorvaneRegressionCaseResultPayload result(std::string caseID, bool passed, std::int64_t milliseconds = 0) {
    return {.caseID = std::move(caseID), .passed = passed, .message = {}, .durationMilliseconds = milliseconds, .evidence = {}};
}

// The total is given apart from the results, so a test can let the two disagree and show which of
// them a text counts.
TorvaneRegressionReportPayload report(TorvaneRegressionOutcome outcome, std::int64_t total,
                                      std::vector<TorvaneRegressionCaseResultPayload> results) {
    return {.id = "3F2A9C1E-0000-4000-8000-000000000001", .outcome = outcome, .totalCaseCount = total, .results = std::move(results)};
}

TEST(RegressionPresentationTests, TheEndOfARunIsAnnouncedByItsOutcome) {
    // There are no results here, so the 12 can only come from the run's total.
    EXPECT_EQ(regressionRunAnnouncement(report(TorvaneRegressionOutcome::passed, 12, {})), "All 12 regression cases passed.");
    // Failures are counted from the results: "a" and "c" failed, which gives 2, whatever the total
    // of 5 says.
    EXPECT_EQ(regressionRunAnnouncement(
                  report(TorvaneRegressionOutcome::failed, 5, {result("a", false), result("b", true), result("c", false)})),
              "Regression finished with 2 failure(s).");
    // A stopped run names both numbers: the results so far, here none, and the total.
    EXPECT_EQ(regressionRunAnnouncement(report(TorvaneRegressionOutcome::cancelled, 5, {})), "Regression stopped after 0 of 5 cases.");
    // Large counts are written without a thousands separator.
    EXPECT_EQ(regressionRunAnnouncement(report(TorvaneRegressionOutcome::passed, 1234, {})), "All 1234 regression cases passed.");
    EXPECT_EQ(regressionRunAnnouncementPriority, 50);
}

TEST(RegressionPresentationTests, DurationsReadInMillisecondsBelowASecondThenInMinutesAndSeconds) {
    // From 1000 ms on, the time is rounded to whole seconds and then split: 1499 gives 1 second,
    // while 59600 rounds up to 60 and so reads "1 min". A part that is zero is left out. Minutes
    // are not turned into hours: 3661 seconds are 61 * 60 + 1, hence "61 min, 1 sec". A negative
    // time falls below the first limit and stays in milliseconds.
    const std::vector<std::pair<std::int64_t, std::string>> cases{
        {-5, "-5 ms"},     {0, "0 ms"},          {250, "250 ms"},           {999, "999 ms"},
        {1000, "1 sec"},   {1499, "1 sec"},      {59600, "1 min"},          {65000, "1 min, 5 sec"},
        {120000, "2 min"}, {3600000, "60 min"},  {3661000, "61 min, 1 sec"},
    };
    for (const auto& [milliseconds, text] : cases) EXPECT_EQ(regressionDurationText(milliseconds), text) << milliseconds;
}

TEST(RegressionPresentationTests, TerminalLinesDriveTheVariantsOwnTool) {
    EXPECT_EQ(regressionTerminalLines("torvane-debug"),
              (std::array<std::string, 3>{"torvane-debug regression run [case-id]",
                                          "torvane-debug regression run --category [category-id]",
                                          "torvane-debug regression run --json --full-evidence"}));
    EXPECT_EQ(regressionTerminalLines("torvane-visual-inspection")[0], "torvane-visual-inspection regression run [case-id]");
}

// Pasted into a terminal, with a case or a category in place of the bracketed word, every line
// the page shows is a run the tool sends as it reads.
TEST(RegressionPresentationTests, EveryTerminalLineIsACommandTheToolTakes) {
    // The rows run parallel to the lines and are matched by index, so a line added or moved on the
    // page needs the same change here. An empty placeholder means that the line is taken as it is.
    const struct {
        std::string placeholder;
        std::string value;
        TorvaneRegressionCommand expected;
        bool fullEvidence;
    } rows[] = {
        {"[case-id]", "quick-layout-right-half",
         {.action = TorvaneRegressionAction::run, .caseID = "quick-layout-right-half"}, false},
        {"[category-id]", "tidy-up", {.action = TorvaneRegressionAction::run, .categoryID = "tidy-up"}, false},
        {"", "", {.action = TorvaneRegressionAction::run}, true},
    };
    const auto lines = regressionTerminalLines("torvane-debug");
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const auto& row = rows[index];
        std::string line = lines[index];
        // If the placeholder is no longer in the line, find returns npos and replace throws, so a
        // reworded line fails the test instead of being parsed unfilled.
        if (!row.placeholder.empty()) line.replace(line.find(row.placeholder), row.placeholder.size(), row.value);
        std::vector<std::string> words;
        // Splitting at spaces gives the words a shell would pass on, as the lines hold no quotes.
        std::istringstream stream(line);
        for (std::string word; stream >> word;) words.push_back(word);
        ASSERT_EQ(words.front(), "torvane-debug");
        // The parser takes the arguments without the program's name.
        words.erase(words.begin());
        // A line the tool refuses is reported by an exception. Catching it here names the line in
        // the failure and lets the loop go on with the others.
        try {
            const auto invocation = CommandLineInvocation::parse(words);
            ASSERT_TRUE(invocation.request && invocation.request->regression) << line;
            // The whole command is compared, so a case id read as a category, or a field set by
            // mistake, fails too.
            EXPECT_EQ(*invocation.request->regression, row.expected) << line;
            // Full evidence is a matter of printing and sits on the invocation, not in the
            // request; only the last line asks for it.
            EXPECT_EQ(invocation.printsFullEvidence, row.fullEvidence) << line;
        } catch (const CommandLineUsageError& error) {
            ADD_FAILURE() << line << ": " << error.what();
        }
    }
}

TEST(RegressionPresentationTests, TheReportHeaderCountsResultsNotTheRunsTotal) {
    // The total is 9, but only two results exist, and the header counts those. The time is their
    // sum: 40000 + 25000 = 65000 ms, which reads "1 min, 5 sec".
    const auto stopped = RegressionReportSummary::of(
        report(TorvaneRegressionOutcome::cancelled, 9, {result("a", true, 40000), result("b", true, 25000)}));
    EXPECT_EQ(stopped.symbol, "stop.circle.fill");
    EXPECT_EQ(stopped.tint, "orange");
    EXPECT_EQ(stopped.headline, "Regression was stopped");
    EXPECT_EQ(stopped.detail, "2 passed \u00b7 0 failed \u00b7 1 min, 5 sec");

    // With no results the counts and the time are zero, while the headline follows the outcome
    // alone. The case count is the text that does use the total.
    const auto empty = report(TorvaneRegressionOutcome::passed, 4, {});
    EXPECT_EQ(RegressionReportSummary::of(empty).detail, "0 passed \u00b7 0 failed \u00b7 0 ms");
    EXPECT_EQ(RegressionReportSummary::of(empty).headline, "All cases passed");
    EXPECT_EQ(regressionCaseCountText(empty), "0 of 4");
    EXPECT_EQ(RegressionReportSummary::of(report(TorvaneRegressionOutcome::failed, 1, {result("a", false)})).headline,
              "Regression needs attention");
}

TEST(RegressionPresentationTests, ResultsAreTitledByTheirCaseOrTheirOwnID) {
    RegressionCase known;
    known.id = "quick-layout-left-half";
    known.title = "Quick Layout places the focused window on the left half";
    // The known case lends its title to the result. A result whose id matches no case, such as a
    // failure at fixture start-up, is shown by its id, so it never appears without a name.
    EXPECT_EQ(regressionResultTitle(result("quick-layout-left-half", true), {known}), known.title);
    EXPECT_EQ(regressionResultTitle(result("fixture-startup", false), {known}), "fixture-startup");
    // Ids are matched exactly: the same letters in another case are a different id.
    EXPECT_EQ(regressionResultTitle(result("Quick-Layout-Left-Half", false), {known}), "Quick-Layout-Left-Half");
}

TEST(RegressionPresentationTests, TheArchiveIsNamedAfterTheFirstEightCharactersOfTheReportID) {
    EXPECT_EQ(regressionReportFileName(report(TorvaneRegressionOutcome::passed, 0, {})), "Torvane Regression 3F2A9C1E");
    // An id shorter than eight characters is used whole, without padding or an error.
    auto shortID = report(TorvaneRegressionOutcome::passed, 0, {});
    shortID.id = "ab12";
    EXPECT_EQ(regressionReportFileName(shortID), "Torvane Regression ab12");
}

TEST(RegressionPresentationTests, EveryCategoryHasItsSymbol) {
    EXPECT_EQ(regressionCategorySystemImage(RegressionCategory::appSwitching), "arrow.forward.app");
    EXPECT_EQ(regressionCategorySystemImage(RegressionCategory::tidyUp), "wand.and.sparkles");
    EXPECT_EQ(regressionCategorySystemImage(RegressionCategory::reliability), "shield.checkered");
}

}  // namespace
}  // namespace torvane::regression_presentation_tests
