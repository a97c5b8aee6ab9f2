/*
 * Checks how a process's executable path, command line and command become one list of names, in
 * that order.
 */
#include "OS/Linux/ProcessNames.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvane::os::process_names_tests {
namespace {

TEST(ProcessNamesTest, NamesAreFileNamesInValidUtf8WithoutRepeats) {
    // The command line holds null bytes, so its length is given: 16 + 1 + 6 + 1 = 24. Only its
    // first argument gives a name. A byte that is not UTF-8, such as \xE9, becomes the replacement
    // character EF BF BD.
    const struct {
        const char* name;
        std::string executable, commandLine, command;
        std::vector<std::string> expected;
    } cases[] = {
        {"all three", "/usr/bin/python3.11", std::string("/usr/bin/python3\0app.py\0", 24), "app\n",
         {"python3.11", "python3", "app"}},
        {"repeats left out", "/usr/bin/xterm", std::string("xterm\0", 6), "xterm\n", {"xterm"}},
        {"nothing readable", "", "", "", {}},
        {"invalid bytes", "/opt/caf\xE9", std::string("caf\xE9\0", 5), "\xFF\n", {"caf\xEF\xBF\xBD", "\xEF\xBF\xBD"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeProcessNames(c.executable, c.commandLine, c.command), c.expected) << c.name;
    }
    // Overlong names are cut to the maximum, not dropped.
    const auto names = decodeProcessNames("/" + std::string(10000, 'a'), std::string(100000, 'b'), "c");
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].size(), maximumProcessNameBytes);
    EXPECT_EQ(names[1].size(), maximumProcessNameBytes);
}

}  // namespace
}  // namespace torvane::os::process_names_tests
