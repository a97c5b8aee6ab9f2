/*
 * Pins down the small functions behind the look of the welcome window: the state and spoken label
 * of the step indicator, its width, the page transition, the keycap padding and the surface fill.
 * Each test passes plain values and compares the result, so no window is needed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Onboarding/WelcomeOnboardingChrome.hpp"

namespace torvane::welcome_onboarding_chrome_tests {
namespace {

using Page = WelcomeOnboardingPage;
using State = WelcomeOnboardingStepState;

// Follows the order of EnumCases, so the place in the result is the place of the page; the
// expected lists below rely on that order.
std::vector<State> states(Page current) {
    std::vector<State> all;
    for (const auto page : EnumCases<Page>::all) all.push_back(welcomeOnboardingStepState(page, current));
    return all;
}

TEST(WelcomeOnboardingIndicatorTests, PagesBeforeAreDoneAndPagesAfterUpcoming) {
    EXPECT_EQ(states(Page::intro),
              (std::vector{State::current, State::upcoming, State::upcoming, State::upcoming, State::upcoming}));
    EXPECT_EQ(states(Page::windows), (std::vector{State::done, State::done, State::done, State::current, State::upcoming}));
    EXPECT_EQ(states(Page::ready), (std::vector{State::done, State::done, State::done, State::done, State::current}));
}

TEST(WelcomeOnboardingIndicatorTests, ReadsAsOneStepOfFive) {
    EXPECT_EQ(welcomeOnboardingIndicatorAccessibilityLabel(Page::intro), "Step 1 of 5: Welcome");
    EXPECT_EQ(welcomeOnboardingIndicatorAccessibilityLabel(Page::firstShortcut), "Step 3 of 5: Shortcut");
    EXPECT_EQ(welcomeOnboardingIndicatorAccessibilityLabel(Page::ready), "Step 5 of 5: Ready");
}

TEST(WelcomeOnboardingIndicatorTests, WidthIsWhatTheHeaderLeavesUpTo500) {
    // The four results fit the width less 300, kept between 0 and 500: 1000 leaves 700 and is cut
    // to 500, 700 leaves 400, and 120 would give -180 and becomes 0.
    EXPECT_EQ(welcomeOnboardingIndicatorWidth(1000), 500);
    EXPECT_EQ(welcomeOnboardingIndicatorWidth(700), 400);
    EXPECT_EQ(welcomeOnboardingIndicatorWidth(300), 0);
    EXPECT_EQ(welcomeOnboardingIndicatorWidth(120), 0) << "never negative in a narrow window";
}

TEST(WelcomeOnboardingTransitionTests, SlidesWithTheDirectionUnlessMotionIsReduced) {
    using Direction = WelcomePracticeNavigationDirection;
    // Going backward flips the sign of both offsets; with reduced motion both are 0 in either
    // direction, while the last value stays 280.
    EXPECT_EQ(welcomeOnboardingPageTransition(Direction::forward, false), (WelcomeOnboardingPageTransition{24, -16, true, 280}));
    EXPECT_EQ(welcomeOnboardingPageTransition(Direction::backward, false), (WelcomeOnboardingPageTransition{-24, 16, true, 280}));
    EXPECT_EQ(welcomeOnboardingPageTransition(Direction::forward, true), (WelcomeOnboardingPageTransition{0, 0, false, 280}));
    EXPECT_EQ(welcomeOnboardingPageTransition(Direction::backward, true), (WelcomeOnboardingPageTransition{0, 0, false, 280}));
}

TEST(WelcomeOnboardingKeycapTests, ShortLabelsGetLessPadding) {
    EXPECT_EQ(welcomeKeycapHorizontalPadding("M"), 12);
    EXPECT_EQ(welcomeKeycapHorizontalPadding("F5"), 12);
    // Each of these two symbols takes three bytes in UTF-8, so a count of bytes would give 6 and
    // the wider padding of 16.
    EXPECT_EQ(welcomeKeycapHorizontalPadding("⇧⌥"), 12) << "two characters, however many bytes";
    EXPECT_EQ(welcomeKeycapHorizontalPadding("Tab"), 16);
    EXPECT_EQ(welcomeKeycapHorizontalPadding("Hyper"), 16);
}

TEST(WelcomeOnboardingSurfaceTests, ReducedTransparencyIsOpaqueWhateverTheTint) {
    EXPECT_EQ(welcomeOnboardingSurfaceFill(true, true), (WelcomeOnboardingSurfaceFill{true, 0}));
    EXPECT_EQ(welcomeOnboardingSurfaceFill(true, false), (WelcomeOnboardingSurfaceFill{true, 0}));
    // The tint's 0.08 appears only when transparency is not reduced; the other three combinations
    // give 0.
    EXPECT_EQ(welcomeOnboardingSurfaceFill(false, true), (WelcomeOnboardingSurfaceFill{false, 0.08}));
    EXPECT_EQ(welcomeOnboardingSurfaceFill(false, false), (WelcomeOnboardingSurfaceFill{false, 0}));
}

}  // namespace
}  // namespace torvane::welcome_onboarding_chrome_tests
