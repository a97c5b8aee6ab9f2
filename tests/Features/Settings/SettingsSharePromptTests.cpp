/*
 * Checks the two share links by parsing them back into query items, so the expected texts are
 * plain sentences with spaces rather than encoded ones. Names and values are compared by position,
 * which makes the order of the items part of what is tested.
 */
#include "Features/Settings/SettingsSharePrompt.hpp"

#include <gtest/gtest.h>

#include "Features/Shared/ProductLinks.hpp"
#include "Foundation/URLComponents.hpp"

namespace torvane::settings_share_prompt_tests {
namespace {

TEST(SettingsSharePromptTest, TheXPostCarriesTextThenURL) {
    const auto url = URLComponents::parse(SettingsSharePrompt::shareOnXURL());
    ASSERT_TRUE(url && url->queryItems);
    // Stops the test here on a wrong count, since the indexing below would read past a shorter
    // list.
    ASSERT_EQ(url->queryItems->size(), 2U);
    EXPECT_EQ((*url->queryItems)[0].name, "text");
    EXPECT_EQ((*url->queryItems)[0].value,
              "I use @" + std::string(ProductLinks::socialHandle()) + " to jump between apps and windows faster on Linux.");
    EXPECT_EQ((*url->queryItems)[1].name, "url");
    EXPECT_EQ((*url->queryItems)[1].value, SettingsSharePrompt::websiteURL());
    // The query checks would pass on another host, so the address is compared on the raw string.
    EXPECT_TRUE(SettingsSharePrompt::shareOnXURL().starts_with(std::string(ProductLinks::xShareURL()) + "?"));
}

TEST(SettingsSharePromptTest, TheMastodonPostCarriesOnlyTextEndingInTheWebsite) {
    const auto url = URLComponents::parse(SettingsSharePrompt::shareOnMastodonURL());
    ASSERT_TRUE(url && url->queryItems);
    ASSERT_EQ(url->queryItems->size(), 1U);
    EXPECT_EQ((*url->queryItems)[0].name, "text");
    EXPECT_EQ((*url->queryItems)[0].value,
              "I use Torvane to jump between apps and windows faster on Linux. " + SettingsSharePrompt::websiteURL());
}

}  // namespace
}  // namespace torvane::settings_share_prompt_tests
