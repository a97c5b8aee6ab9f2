#include "OS/X11/X11KeyTable.hpp"

#include <gtest/gtest.h>

namespace torvane::os::x11_key_table_tests {
namespace {

// Key events look their key up by X key code, settings by virtual key code: both ways agree on
// every key that has a place on the keyboard, and no other X key code names one.
TEST(X11KeyTableTest, EveryKeyWithAPlaceReadsTheSameBothWays) {
    int placed = 0;
    for (int keyCode = 0; keyCode <= 0xFFFF; ++keyCode) {
        const auto keycode = X11KeyTable::positionalKeycode(static_cast<KeyCode>(keyCode));
        if (!keycode) continue;
        ++placed;
        EXPECT_EQ(X11KeyTable::positionalKeyCode(*keycode), static_cast<KeyCode>(keyCode)) << keyCode;
    }
    int named = 0;
    for (int keycode = 0; keycode <= 0xFF; ++keycode) {
        const auto keyCode = X11KeyTable::positionalKeyCode(static_cast<xcb_keycode_t>(keycode));
        if (!keyCode) continue;
        ++named;
        EXPECT_EQ(X11KeyTable::positionalKeycode(*keyCode), static_cast<xcb_keycode_t>(keycode)) << keycode;
    }
    EXPECT_EQ(named, placed);
    EXPECT_EQ(X11KeyTable::positionalKeyCode(38), vk::a);
    EXPECT_EQ(X11KeyTable::positionalKeyCode(196), vk::f18);
    EXPECT_FALSE(X11KeyTable::positionalKeyCode(0));
    EXPECT_FALSE(X11KeyTable::positionalKeyCode(255));
}

}  // namespace
}  // namespace torvane::os::x11_key_table_tests
