#include "TestSupport/ParameterNames.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace torvane::parameter_names_tests {
namespace {

TEST(ParameterNamesTest, NamesACaseByItsNumberAndTheWordsOfItsText) {
    EXPECT_EQ(readableParameterName(3, "Invalid UTF-8 at line 1, column 3."), "3_InvalidUTF8AtLine1Column3");
    EXPECT_EQ(readableParameterName(0, "~"), "0_NoLetters");
    EXPECT_EQ(readableParameterName(7, "caf\u00e9 'x'"), "7_CafX");
    EXPECT_EQ(readableParameterName(1, std::string(100, 'a')), "1_A" + std::string(39, 'a'));
}

// Every case of every table in this binary has a name of its own: a bare number would make the
// runner name the case after the bytes of its value, which change from build to build.
TEST(ParameterNamesTest, EveryParameterizedCaseHasAReadableName) {
    const auto& unit = *::testing::UnitTest::GetInstance();
    int parameterized = 0;
    for (int suite = 0; suite < unit.total_test_suite_count(); ++suite) {
        const auto& testSuite = *unit.GetTestSuite(suite);
        for (int test = 0; test < testSuite.total_test_count(); ++test) {
            const auto& info = *testSuite.GetTestInfo(test);
            if (info.value_param() == nullptr) continue;
            ++parameterized;
            const std::string name = info.name();
            const std::string caseName = name.substr(name.rfind('/') + 1);
            EXPECT_FALSE(std::ranges::all_of(caseName, [](char c) { return c >= '0' && c <= '9'; }))
                << testSuite.name() << "." << name;
        }
    }
    EXPECT_GT(parameterized, 0);
}

}  // namespace
}  // namespace torvane::parameter_names_tests
