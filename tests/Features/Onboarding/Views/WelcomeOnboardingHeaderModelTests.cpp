/*
 * Gives the header model a page and checks that the step states, title, accessible name and
 * "finish later" offer all follow from it.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "Features/Onboarding/Views/WelcomeOnboardingHeaderModel.hpp"

namespace torvane::welcome_onboarding_header_model_tests {
namespace {

TEST(WelcomeOnboardingHeaderModelTest, FollowsThePageItIsGiven) {
    WelcomeOnboardingHeaderModel header;
    EXPECT_EQ(header.stepStates(), (QStringList{"current", "upcoming", "upcoming", "upcoming", "upcoming"}));
    EXPECT_FALSE(header.offersFinishLater());

    // Attached after the checks of the starting state, so the count covers setPage alone.
    QSignalSpy changes(&header, &WelcomeOnboardingHeaderModel::changed);
    header.setPage(WelcomeOnboardingPage::firstShortcut);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(header.pageTitle(), "Shortcut");
    EXPECT_EQ(header.stepStates(), (QStringList{"done", "done", "current", "upcoming", "upcoming"}));
    EXPECT_EQ(header.indicatorAccessibleName(), "Step 3 of 5: Shortcut");
    EXPECT_TRUE(header.offersFinishLater());

    // The last page withdraws the offer the shortcut page made.
    header.setPage(WelcomeOnboardingPage::ready);
    EXPECT_FALSE(header.offersFinishLater());
}

}  // namespace
}  // namespace torvane::welcome_onboarding_header_model_tests
