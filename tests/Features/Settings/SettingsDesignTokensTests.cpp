/*
 * Tests the fixed scales of spacings and corner radii, both the lookup of a token from its points
 * and the order in which the tokens are listed.
 */
#include "Features/Settings/SettingsDesignTokens.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace torvane::settings_design_tokens_tests {
namespace {

TEST(SettingsDesignTokensTest, TokensAreMadeOnlyFromTheirExactPoints) {
    EXPECT_EQ(spacingFromPoints(16), Spacing::extraLarge);
    EXPECT_EQ(spacingFromPoints(0), Spacing::noSpacing);
    EXPECT_EQ(spacingFromPoints(48), Spacing::pageWide);
    // The lookup neither rounds nor picks the nearest token: 16 gives a token, while 16.0000001
    // gives none.
    for (const double missing : {14.0, 18.0, 28.0, 12.5, 16.0000001}) {
        EXPECT_EQ(spacingFromPoints(missing), std::nullopt) << missing;
    }
    EXPECT_EQ(cornerRadiusFromPoints(0), CornerRadius::none);
    EXPECT_EQ(cornerRadiusFromPoints(20), CornerRadius::extraExtraLarge);
    // The two scales have their own values, so a plausible size such as 8 can be missing here.
    EXPECT_EQ(cornerRadiusFromPoints(8), std::nullopt);
    EXPECT_EQ(cornerRadiusFromPoints(12.5), std::nullopt);
}

TEST(SettingsDesignTokensTest, CasesAreListedInTheirScaleOrder) {
    ASSERT_EQ(allSpacings.size(), 13U);
    ASSERT_EQ(allCornerRadii.size(), 7U);
    EXPECT_EQ(allSpacings.front(), Spacing::noSpacing);
    EXPECT_EQ(allSpacings.back(), Spacing::pageWide);
    // Strictly rising points also rule out two tokens of the same size, which would make the
    // lookup from points ambiguous.
    for (std::size_t i = 1; i < allSpacings.size(); ++i) EXPECT_LT(points(allSpacings[i - 1]), points(allSpacings[i]));
    for (std::size_t i = 1; i < allCornerRadii.size(); ++i) {
        EXPECT_LT(points(allCornerRadii[i - 1]), points(allCornerRadii[i]));
    }
    EXPECT_EQ(points(Spacing::extraExtraExtraLarge), 24);
    EXPECT_EQ(points(CornerRadius::small), 6);
}

}  // namespace
}  // namespace torvane::settings_design_tokens_tests
