/*
 * Computes the wording, sizes and motion of the onboarding pages' frame as plain values, apart
 * from any drawing. Each function depends only on its arguments and the constants below, so the
 * results can be recomputed whenever the page, the width or a system preference changes.
 */
#include "Features/Onboarding/WelcomeOnboardingChrome.hpp"

#include <algorithm>

#include "Foundation/Localization.hpp"

namespace torvane {

namespace {

constexpr double indicatorMaximumWidth = 500;
// The logo, the product name and "Finish later" beside the indicator.
constexpr double headerSideItemsWidth = 300;
constexpr double slideInDistance = 24;
constexpr double slideOutDistance = 16;
constexpr double tintOverMaterialOpacity = 0.08;

// Characters as a reader counts them: UTF-8 continuation bytes belong to the character before.
std::size_t characterCount(std::string_view text) {
    // Continuation bytes have the top bits 10, so masking with 0xC0 gives 0x80. "é" in its
    // two-byte form, C3 A9, counts once; a letter followed by a separate combining accent counts
    // twice.
    return static_cast<std::size_t>(std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

WelcomeOnboardingStepState welcomeOnboardingStepState(WelcomeOnboardingPage page, WelcomeOnboardingPage current) {
    // Relies on the raw values rising in the order the pages are shown.
    if (rawValue(page) < rawValue(current)) return WelcomeOnboardingStepState::done;
    if (page == current) return WelcomeOnboardingStepState::current;
    return WelcomeOnboardingStepState::upcoming;
}

std::string welcomeOnboardingIndicatorAccessibilityLabel(WelcomeOnboardingPage current) {
    // Raw values start at 0, while the spoken position starts at 1.
    const std::string position = std::to_string(rawValue(current) + 1);
    const std::string count = std::to_string(EnumCases<WelcomeOnboardingPage>::all.size());
    const std::string label = localized(title(current));
    return localizedFormat("Step %@ of %@: %@", {position, count, label});
}

double welcomeOnboardingIndicatorWidth(double headerInnerWidth) {
    // A header of 700 gives 400, one of 900 is capped at 500, and one of 250 would give -50 and so
    // gets 0.
    return std::max(0.0, std::min(headerInnerWidth - headerSideItemsWidth, indicatorMaximumWidth));
}

WelcomeOnboardingPageTransition welcomeOnboardingPageTransition(WelcomePracticeNavigationDirection direction,
                                                                bool reducesMotion) {
    if (reducesMotion) return {};
    const double sign = direction == WelcomePracticeNavigationDirection::forward ? 1 : -1;
    // Going forward, the new page starts at 24 and the old one leaves to -16; backward gives -24
    // and 16. The fade time is left out and keeps its default.
    return {sign * slideInDistance, -sign * slideOutDistance, true};
}

double welcomeKeycapHorizontalPadding(std::string_view label) { return characterCount(label) < 3 ? 12 : 16; }

WelcomeOnboardingSurfaceFill welcomeOnboardingSurfaceFill(bool reducesTransparency, bool hasTint) {
    // An opaque surface gets no tint, even when `hasTint` is set.
    if (reducesTransparency) return {true, 0};
    return {false, hasTint ? tintOverMaterialOpacity : 0};
}

}  // namespace torvane
