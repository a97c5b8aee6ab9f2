/*
 * Checks when one text counts as containing another. Case is ignored beyond ASCII too, while
 * accents still count and an empty part is not found. The second test changes LC_ALL from row to
 * row within one process, so the answer has to follow the locale at the time of the call.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "Foundation/LocalizedContainment.hpp"

namespace torvane::localized_containment_tests {
namespace {

TEST(LocalizedContainmentTests, ContainmentIgnoresCaseAlsoBeyondAscii) {
    EXPECT_TRUE(localizedCaseInsensitiveContains("Karabiner-Elements Settings", "karabiner-elements"));
    EXPECT_TRUE(localizedCaseInsensitiveContains("GRÜNE ÄPFEL", "äpfel"));
    EXPECT_FALSE(localizedCaseInsensitiveContains("Apfel", "äpfel"));
    EXPECT_FALSE(localizedCaseInsensitiveContains("Raycast", ""));
    EXPECT_FALSE(localizedCaseInsensitiveContains("Ray", "Raycast"));
}

// Plain ASCII takes a shorter road than other text; it must answer as the user's language does,
// including the languages whose capital I lowers to a dotless ı.
TEST(LocalizedContainmentTests, PlainAsciiAnswersAsTheUsersLanguage) {
    const char* saved = std::getenv("LC_ALL");
    // Copied because setenv may invalidate the pointer from getenv; nullopt keeps an unset
    // variable apart from an empty one.
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    struct Case {
        const char* locale;
        const char* text;
        const char* part;
        bool expected;
    };
    const Case cases[] = {
        {"en_US.UTF-8", "KARABINER-ELEMENTS", "karabiner", true},
        {"en_US.UTF-8", "raycast", "RAY", true},
        {"en_US.UTF-8", "Hyper-Key", "hyperkey", false},
        {"en_US.UTF-8", "Hyperkey", "Hyperkey Settings", false},
        {"C", "[Raycast]", "raycast]", true},
        {"de_DE", "HYPERKEY", "yperk", true},
        {"tr_TR.UTF-8", "KARABINER", "karabiner", false},
        {"tr_TR.UTF-8", "karabiner", "KARABINER", false},
        {"tr_TR.UTF-8", "RAYCAST", "raycast", true},
        {"az_AZ", "HYPERKIT", "kit", false},
        {"tr", "Hyperkey", "HYPERKEY", true},
    };
    for (const auto& [locale, text, part, expected] : cases) {
        ::setenv("LC_ALL", locale, 1);
        EXPECT_EQ(localizedCaseInsensitiveContains(text, part), expected) << locale << ": " << text << " / " << part;
    }
    // EXPECT_EQ does not leave the test on a mismatch, so this restore runs after failed rows too.
    previous ? ::setenv("LC_ALL", previous->c_str(), 1) : ::unsetenv("LC_ALL");
}

}  // namespace
}  // namespace torvane::localized_containment_tests
