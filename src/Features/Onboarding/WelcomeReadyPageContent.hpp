#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Features/Onboarding/WelcomeOnboardingJourney.hpp"

namespace torvane {

// The colour a ready page card is drawn in; the views map it to the desktop's palette.
enum class WelcomeReadyCardColor { blue, green, orange };

// One summary card of the ready page. Texts are localized.
struct WelcomeReadySummaryCard {
    std::string title;
    std::string detail;
    std::string systemImage;
    WelcomeReadyCardColor color = WelcomeReadyCardColor::blue;

    bool operator==(const WelcomeReadySummaryCard&) const = default;
};

// What the last page of the welcome says: how to use what was set up, and two cards, the first
// shortcut (or where to add one) and the window features.
struct WelcomeReadyPageContent {
    std::string subtitle;
    WelcomeReadySummaryCard shortcutCard;
    WelcomeReadySummaryCard windowFeaturesCard;

    bool operator==(const WelcomeReadyPageContent&) const = default;
};

// Whether the permission counts is `hasAccessibility`'s alone: a practice completed before the
// permission was taken away no longer counts.
WelcomeReadyPageContent welcomeReadyPageContent(const std::optional<WelcomeAppShortcutSummary>& shortcutSummary,
                                                bool hasAccessibility, bool completedWindowPractice);

}  // namespace torvane
