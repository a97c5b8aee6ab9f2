/*
 * Checks the closing page of the welcome, whose texts and cards are worked out from three inputs:
 * the shortcut summary, the permission and the practice. A table lists combinations with the
 * subtitle and both cards in full, and one loop compares them.
 */
#include "Features/Onboarding/WelcomeReadyPageContent.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace torvane::welcome_ready_page_content_tests {
namespace {

// The subtitle and the two cards by what the user did: a shortcut made or not, the permission
// granted or not, the practice completed or not. Whether the permission counts is
// `hasAccessibility`'s alone: a practice completed before it was taken away no longer shows.
TEST(WelcomeReadyPageContentTest, TheTextsFollowTheShortcutThePermissionAndThePractice) {
    const WelcomeAppShortcutSummary summary{.appID = "bundle:org.mozilla.firefox", .appName = "Firefox",
                                            .shortcutText = "Ctrl+Alt+Super+F"};
    struct Case {
        bool hasShortcut;
        bool hasAccessibility;
        bool completedPractice;
        std::string subtitle;
        WelcomeReadySummaryCard shortcutCard;
        WelcomeReadySummaryCard windowsCard;
    };
    // The detail joins the shortcut text and the app name of the summary above with a middle dot.
    const WelcomeReadySummaryCard made{"First shortcut", "Ctrl+Alt+Super+F \u00B7 Firefox", "keyboard.fill",
                                       WelcomeReadyCardColor::blue};
    const WelcomeReadySummaryCard none{"App shortcuts", "Add your favorites anytime in Settings.", "keyboard",
                                       WelcomeReadyCardColor::blue};
    const WelcomeReadySummaryCard ready{"Window features", "Quick Layout is ready.",
                                        "rectangle.inset.filled.and.person.filled", WelcomeReadyCardColor::green};
    // Differs from the card of a finished practice in its detail text alone; the symbol and the
    // green stay the same.
    const WelcomeReadySummaryCard on{"Window features", "Accessibility is on.", "rectangle.inset.filled.and.person.filled",
                                     WelcomeReadyCardColor::green};
    const WelcomeReadySummaryCard off{"Window features", "Turn on Accessibility anytime in Settings.", "rectangle.dashed",
                                      WelcomeReadyCardColor::orange};
    // The shortcut decides how the subtitle begins, and the permission whether it goes on to
    // holding Hyper. The windows card does not depend on the shortcut. The last two rows differ in
    // the practice but not in the result, because the permission is off in both.
    const std::vector<Case> cases{
        {true, true, true, "Press Hyper with an app key to jump. Hold Hyper by itself to arrange the current window.", made, ready},
        {true, true, false, "Press Hyper with an app key to jump. Hold Hyper by itself to arrange the current window.", made, on},
        {true, false, false, "Press Hyper with an app key to jump straight to it.", made, off},
        {false, true, false, "Add an app shortcut in Settings. Hold Hyper by itself to arrange the current window.", none, on},
        {false, false, false, "Add an app shortcut in Settings whenever you\u2019re ready.", none, off},
        {false, false, true, "Add an app shortcut in Settings whenever you\u2019re ready.", none, off},
    };
    for (const auto& entry : cases) {
        // std::optional(summary) is spelled out because a plain summary and std::nullopt share no
        // common type for the conditional.
        const auto content = welcomeReadyPageContent(entry.hasShortcut ? std::optional(summary) : std::nullopt,
                                                     entry.hasAccessibility, entry.completedPractice);
        SCOPED_TRACE(entry.subtitle);
        EXPECT_EQ(content.subtitle, entry.subtitle);
        EXPECT_EQ(content.shortcutCard, entry.shortcutCard);
        EXPECT_EQ(content.windowFeaturesCard, entry.windowsCard);
    }
}

}  // namespace
}  // namespace torvane::welcome_ready_page_content_tests
