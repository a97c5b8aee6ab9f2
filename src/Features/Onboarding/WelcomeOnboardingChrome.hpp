#pragma once

#include <string>
#include <string_view>

#include "Features/Onboarding/WelcomeOnboardingJourney.hpp"

namespace torvane {

// --- Page indicator ---

// A page relative to the one shown: before it, it, or after it.
enum class WelcomeOnboardingStepState { done, current, upcoming };

WelcomeOnboardingStepState welcomeOnboardingStepState(WelcomeOnboardingPage page, WelcomeOnboardingPage current);
// What assistive technologies read for the whole indicator, one localized text: "Step 3 of 5: Shortcut".
std::string welcomeOnboardingIndicatorAccessibilityLabel(WelcomeOnboardingPage current);
// The indicator's width in the header, given the header's inner width: what the logo and "Finish
// later" leave, at most 500 points and never less than nothing.
double welcomeOnboardingIndicatorWidth(double headerInnerWidth);

// --- Page transition ---

// How a page comes in and goes out: horizontal offsets in points (positive to the right) from
// which the new page slides in and to which the old one slides out, both fading over
// `fadeMilliseconds`. Reduce motion leaves the fade alone: no slide and no spring.
struct WelcomeOnboardingPageTransition {
    double incomingOffset = 0;
    double outgoingOffset = 0;
    bool springs = false;
    int fadeMilliseconds = 280;

    bool operator==(const WelcomeOnboardingPageTransition&) const = default;
};

WelcomeOnboardingPageTransition welcomeOnboardingPageTransition(WelcomePracticeNavigationDirection direction,
                                                                bool reducesMotion);

// --- Keycaps and surfaces ---

// Horizontal padding of a keycap: 12 points for a label of one or two characters, 16 for longer ones.
double welcomeKeycapHorizontalPadding(std::string_view label);

// How an onboarding surface is filled: an opaque control background when transparency is
// reduced, else the translucent material with the tint (if any) at this opacity over it.
struct WelcomeOnboardingSurfaceFill {
    bool isOpaque = false;
    double tintOpacity = 0;

    bool operator==(const WelcomeOnboardingSurfaceFill&) const = default;
};

WelcomeOnboardingSurfaceFill welcomeOnboardingSurfaceFill(bool reducesTransparency, bool hasTint);

}  // namespace torvane
