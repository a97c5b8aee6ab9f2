#include <gtest/gtest.h>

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

}  // namespace
}  // namespace torvane::localized_containment_tests
