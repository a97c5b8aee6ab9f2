/*
 * Moves the welcome one page at a time and gives each page its names. Both advance and goBack pass
 * a neighbouring raw value to welcomeOnboardingPage, whose empty result marks either end of the
 * sequence, so the journey stops there instead of wrapping.
 */
#include "Features/Onboarding/WelcomeOnboardingJourney.hpp"

namespace torvane {

std::optional<WelcomeOnboardingPage> welcomeOnboardingPage(int rawValue) {
    // The upper bound is the length of the EnumCases list, so a page added to the enum is
    // unreachable until it is listed there too. With five pages, 4 gives ready and 5 gives none.
    if (rawValue < 0 || rawValue >= static_cast<int>(EnumCases<WelcomeOnboardingPage>::all.size())) return std::nullopt;
    return static_cast<WelcomeOnboardingPage>(rawValue);
}

std::string_view title(WelcomeOnboardingPage page) {
    switch (page) {
        case WelcomeOnboardingPage::intro: return "Welcome";
        case WelcomeOnboardingPage::hyperSetup: return "Hyper";
        case WelcomeOnboardingPage::firstShortcut: return "Shortcut";
        case WelcomeOnboardingPage::windows: return "Windows";
        case WelcomeOnboardingPage::ready: return "Ready";
    }
    return "";
}

std::string_view telemetryStage(WelcomeOnboardingPage page) {
    switch (page) {
        case WelcomeOnboardingPage::intro: return "intro";
        case WelcomeOnboardingPage::hyperSetup: return "hyperSetup";
        case WelcomeOnboardingPage::firstShortcut: return "firstShortcut";
        case WelcomeOnboardingPage::windows: return "windows";
        case WelcomeOnboardingPage::ready: return "ready";
    }
    return "";
}

std::optional<WelcomeOnboardingPage> previous(WelcomeOnboardingPage page) {
    // For intro this asks for -1, which the range check turns into none.
    return welcomeOnboardingPage(rawValue(page) - 1);
}

void WelcomeOnboardingJourney::advance() {
    const auto next = welcomeOnboardingPage(rawValue(page) + 1);
    if (!next) return;
    navigationDirection = WelcomePracticeNavigationDirection::forward;
    page = *next;
}

void WelcomeOnboardingJourney::goBack() {
    const auto before = previous(page);
    if (!before) return;
    navigationDirection = WelcomePracticeNavigationDirection::backward;
    page = *before;
}

}  // namespace torvane
