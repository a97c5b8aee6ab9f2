/*
 * Checks how a pressed Qt key becomes a shortcut key: recorded with its key code and label,
 * cancelled, or refused. One table of keys runs through captureShortcutKey, and the binding is
 * compared for recorded keys alone.
 */
#include "Features/Shared/Views/ShortcutKeyCapture.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace torvane {
namespace {

using Outcome = ShortcutKeyCaptureResult::Outcome;

struct CaptureCase {
    int qtKey;
    Outcome outcome;
    // Zero is also the real code of "A", so the outcome, not this value, tells whether a key was
    // recorded.
    std::uint32_t keyCode = 0;
    std::string key{};
};

TEST(ShortcutKeyCaptureTest, RecordsTableKeysThatCarryShortcutsAndRefusesTheRest) {
    const std::vector<CaptureCase> cases{
        {Qt::Key_K, Outcome::recorded, 40, "K"},
        {Qt::Key_A, Outcome::recorded, 0, "A"},
        {Qt::Key_1, Outcome::recorded, 18, "1"},
        {Qt::Key_Semicolon, Outcome::recorded, 41, ":"},
        {Qt::Key_Slash, Outcome::recorded, 44, "/"},
        {Qt::Key_Escape, Outcome::cancelled},
        // Space, Return, 0, "-" and "=" never carry shortcuts; keys outside the table neither.
        {Qt::Key_Space, Outcome::invalidKey},
        {Qt::Key_Return, Outcome::invalidKey},
        {Qt::Key_0, Outcome::invalidKey},
        {Qt::Key_Minus, Outcome::invalidKey},
        {Qt::Key_Equal, Outcome::invalidKey},
        {Qt::Key_F5, Outcome::invalidKey},
        {Qt::Key_Exclam, Outcome::invalidKey},
        {Qt::Key_Shift, Outcome::invalidKey},
    };
    for (const auto& c : cases) {
        const auto result = captureShortcutKey(c.qtKey);
        EXPECT_EQ(result.outcome, c.outcome) << c.qtKey;
        if (c.outcome == Outcome::recorded) {
            // Stops the test before the lines below dereference a binding that is not there.
            ASSERT_TRUE(result.keyBinding) << c.qtKey;
            EXPECT_EQ(result.keyBinding->keyCode, c.keyCode) << c.qtKey;
            EXPECT_EQ(result.keyBinding->key, c.key) << c.qtKey;
        }
    }
}

}  // namespace
}  // namespace torvane
