#include "Foundation/Utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace torvane::utf8_tests {
namespace {

// The first bad byte is found wherever it stands among ASCII text, and characters of several bytes
// are taken whole wherever they start (ASCII is passed eight bytes at a time).
TEST(Utf8Test, TheFirstBadByteIsFoundWhereverItStands) {
    for (std::size_t at = 0; at < 20; ++at) {
        SCOPED_TRACE(at);
        std::string text(24, 'a');
        text[at] = '\xff';
        std::size_t bad = 99;
        EXPECT_FALSE(utf8::isValid(text, bad));
        EXPECT_EQ(bad, at);

        std::string good(24, 'a');
        good.replace(at, 3, "\xe2\x82\xac");  // a euro sign
        EXPECT_TRUE(utf8::isValid(good, bad));
        good.resize(at + 2);  // cut inside it
        EXPECT_FALSE(utf8::isValid(good, bad));
        EXPECT_EQ(bad, at);
    }
}

}  // namespace
}  // namespace torvane::utf8_tests
