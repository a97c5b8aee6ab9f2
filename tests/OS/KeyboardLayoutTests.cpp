/*
 * Checks what text a key code types on the US layout, and that the provider hands out whichever
 * layout was put into it last. Layouts answer with an optional text, so a key that types nothing
 * gives nullopt and not an empty string.
 */
#include <gtest/gtest.h>

#include "OS/KeyboardLayout.hpp"
#include "OS/UsKeyboardLayout.hpp"

namespace torvane::os::keyboard_layout_tests {
namespace {

TEST(UsKeyboardLayoutTests, TypesTheUnshiftedTextOfEachKey) {
    struct Case {
        std::uint16_t keyCode;
        std::optional<std::string> text;
    };
    // Codes without a text must give nullopt, and so must 400, which is too large for one byte.
    const Case cases[] = {
        {0, "a"},   {12, "q"},  {29, "0"},  {18, "1"},           {41, ";"},           {42, "\\"},
        {50, "`"},  {49, " "},  {27, "-"},  {36, std::nullopt},  {48, std::nullopt},  {10, std::nullopt},
        {53, std::nullopt},     {400, std::nullopt},
    };
    const UsKeyboardLayout layout;
    for (const Case& c : cases) EXPECT_EQ(layout.textForKeyCode(c.keyCode), c.text) << c.keyCode;
}

TEST(SelectedKeyboardLayoutProviderTests, GivesTheLayoutLastSelected) {
    const auto us = std::make_shared<UsKeyboardLayout>();
    const auto french = std::make_shared<TableKeyboardLayout>(std::map<std::uint16_t, std::string>{{12, "a"}, {0, "q"}, {1, ""}});
    SelectedKeyboardLayoutProvider provider(us);
    EXPECT_EQ(provider.currentKeyboardLayout(), us);
    provider.select(french);
    EXPECT_EQ(provider.currentKeyboardLayout()->textForKeyCode(12), "a");
    EXPECT_EQ(provider.currentKeyboardLayout()->textForKeyCode(1), std::nullopt);  // an empty text types nothing
    // Null is a legal selection and comes back as null, so a caller has to test the pointer before
    // asking it for a text.
    provider.select(nullptr);
    EXPECT_EQ(provider.currentKeyboardLayout(), nullptr);
}

}  // namespace
}  // namespace torvane::os::keyboard_layout_tests
