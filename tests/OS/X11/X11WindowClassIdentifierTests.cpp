// The identifier of an app without a desktop entry, from its window class.

#include <gtest/gtest.h>

#include "OS/X11/X11WindowClassIdentifier.hpp"

namespace torvane::os::x11_window_class_identifier_tests {
namespace {

// Replacement goes byte by byte: the two UTF-8 bytes ending "Caf\xc3\xa9" give two dashes, while
// dots and underscores stay. Names of only dots, slashes or spaces give an empty identifier, and
// 300 letters are cut to 128.
TEST(X11WindowClassIdentifierTest, TheClassBecomesALowercaseIdentifierOfSafeCharacters) {
    const struct {
        std::string name;
        std::string identifier;
    } cases[] = {
        {"XCalc", "xcalc"},
        {"XTerm", "xterm"},
        {"Xedit", "xedit"},
        {"org.example.Tool_2", "org.example.tool_2"},
        {"My App/../x", "my-app-..-x"},
        {"Caf\xc3\xa9", "caf--"},
        {std::string("a\0b", 3), "a-b"},
        {"", ""},
        {"...", ""},
        {"/ /", ""},
        {std::string(300, 'A'), std::string(128, 'a')},
    };
    for (const auto& [name, identifier] : cases) {
        // Cut to 40 characters so the 300-letter name doesn't flood a failure message.
        SCOPED_TRACE(name.substr(0, 40));
        EXPECT_EQ(windowClassAppIdentifier(name), identifier);
    }
}

}  // namespace
}  // namespace torvane::os::x11_window_class_identifier_tests
