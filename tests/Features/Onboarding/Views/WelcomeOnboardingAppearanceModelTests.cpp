/*
 * Checks how navigation direction and the reduced motion and transparency preferences shape the
 * page transition and the surface tint, from the defaults onward on a single model.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "Features/Onboarding/Views/WelcomeOnboardingAppearanceModel.hpp"

namespace torvane::welcome_onboarding_appearance_model_tests {
namespace {

TEST(WelcomeOnboardingAppearanceModelTest, TheTransitionFollowsTheDirectionAndTheReducedMotion) {
    WelcomeOnboardingAppearanceModel appearance;
    QSignalSpy changes(&appearance, &WelcomeOnboardingAppearanceModel::changed);
    EXPECT_EQ(appearance.incomingOffset(), 24);
    EXPECT_EQ(appearance.outgoingOffset(), -16);
    EXPECT_TRUE(appearance.pageChangeAnimates());

    appearance.setNavigationDirection(WelcomePracticeNavigationDirection::backward);
    EXPECT_EQ(appearance.incomingOffset(), -24);
    appearance.setReducesMotion(true);
    appearance.setReducesMotion(true);
    // The direction counts once and reduced motion once; the repeated call adds nothing.
    EXPECT_EQ(changes.count(), 2) << "an unchanged preference says nothing";
    // Reduced motion outweighs the direction: the backward offset of -24 becomes 0.
    EXPECT_EQ(appearance.incomingOffset(), 0);
    EXPECT_FALSE(appearance.pageChangeAnimates());
    EXPECT_EQ(appearance.pageFadeDuration(), 280) << "reduced motion still fades";

    // The tint has to be above zero first, or the zero after the preference is set would prove
    // nothing.
    EXPECT_GT(appearance.surfaceTintOpacity(true), 0);
    appearance.setReducesTransparency(true);
    EXPECT_EQ(appearance.surfaceTintOpacity(true), 0) << "an opaque surface takes no tint";
}

}  // namespace
}  // namespace torvane::welcome_onboarding_appearance_model_tests
