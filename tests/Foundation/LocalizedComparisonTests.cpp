#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Foundation/LocalizedComparison.hpp"

namespace torvane::localized_comparison_tests {
namespace {

int sign(int value) { return (value > 0) - (value < 0); }

TEST(LocalizedComparisonTests, OrdersNamesByLetterIgnoringCase) {
    struct Case {
        const char* left;
        const char* right;
        int expected;
    };
    const Case cases[] = {
        {"alpha", "Beta", -1},
        {"Mail", "mail", 0},
        {"MAIL", "Maps", -1},
        {"zebra", "Zoo", -1},
        // Accents count, after the letters.
        {"e", "\xC3\xA9", -1},
        {"\xC3\x84pfel", "Birne", -1},
        {"", "a", -1},
        {"Notes", "Notes 2", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sign(localizedCaseInsensitiveCompare(c.left, c.right)), c.expected) << c.left << " / " << c.right;
        EXPECT_EQ(sign(localizedCaseInsensitiveCompare(c.right, c.left)), -c.expected) << c.right << " / " << c.left;
        // Sort keys order texts as the comparison does, whether made one at a time or together
        // (and then, the second time, from the keys kept).
        const auto keys = localizedCaseInsensitiveSortKeys({c.left, c.right});
        EXPECT_EQ(sign(keys[0].compare(keys[1])), c.expected) << c.left << " / " << c.right;
        EXPECT_EQ(localizedCaseInsensitiveSortKey(c.left), keys[0]) << c.left;
    }
}

}  // namespace
}  // namespace torvane::localized_comparison_tests
