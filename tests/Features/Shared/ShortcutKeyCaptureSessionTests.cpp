/*
 * Checks the session that turns raw Shift changes and key presses into one captured shortcut key.
 * A table of step lists is replayed against a fresh session, and the last key result is compared
 * with the expected outcome, capture and recording state; separate tests cover idle use, an
 * owner's refusal and naming by layout. A session takes input only between begin and the capture
 * or cancellation that stops it, while an invalid or refused key leaves it recording.
 */
#include "Features/Shared/ShortcutKeyCaptureSession.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Features/Shared/ShortcutRecorderRules.hpp"
#include "OS/KeyboardLayout.hpp"
#include "OS/UsKeyboardLayout.hpp"

namespace torvane::shortcut_key_capture_session_tests {
namespace {

namespace vk = os::vk;
using Outcome = ShortcutKeyCaptureSession::Outcome;

// One step of a recording: a Shift key going down or up, or a key press with or without Shift.
struct Step {
    enum class Kind { shiftChange, keyDown } kind;
    // Empty for a key press without a known code. A Shift change must carry one, since the test
    // dereferences it.
    std::optional<os::KeyCode> keyCode;
    bool isShiftFlagSet;
};

// flagAfter tells whether a Shift key is still down after the change, not whether this key went
// down. With both held, releasing the left one passes true.
Step shift(os::KeyCode key, bool flagAfter) { return {Step::Kind::shiftChange, key, flagAfter}; }
Step press(std::optional<os::KeyCode> key, bool withShift = false) { return {Step::Kind::keyDown, key, withShift}; }

struct CaptureCase {
    std::string label;
    // Whether Shift is held when recording begins.
    bool shiftHeldAtStart;
    std::vector<Step> steps;
    // The outcome of the last key press.
    Outcome outcome;
    std::optional<ShortcutKeyCapture> capture{};
    // Whether the recorder (with layers) would record it, and on which layer.
    bool isStillRecording = false;
};

class ShortcutKeyCaptureSessionTest : public ::testing::TestWithParam<CaptureCase> {
protected:
    os::SelectedKeyboardLayoutProvider layouts{std::make_shared<os::UsKeyboardLayout>()};
};

TEST_P(ShortcutKeyCaptureSessionTest, TurnsTheNextValidKeyIntoACapture) {
    const auto& c = GetParam();
    ShortcutKeyCaptureSession session;
    ASSERT_TRUE(session.begin(c.shiftHeldAtStart));
    // Each key press overwrites this, so in a case such as invalidThenValid only the result for J
    // is compared.
    ShortcutKeyCaptureSession::KeyDownResult last;
    for (const auto& step : c.steps) {
        if (step.kind == Step::Kind::shiftChange) {
            EXPECT_TRUE(session.flagsChanged(*step.keyCode, step.isShiftFlagSet));
        } else {
            // With nullptr as the acceptance rule, a right or unresolved Shift is recorded too.
            last = session.keyDown(step.keyCode, step.isShiftFlagSet, nullptr, layouts);
        }
    }
    EXPECT_EQ(last.outcome, c.outcome);
    EXPECT_EQ(last.capture, c.capture);
    EXPECT_EQ(session.isRecording(), c.isStillRecording);
}

ShortcutKeyCapture captured(std::uint32_t code, std::string name, HyperKeyPhysicalShiftSnapshot shifts) {
    return {KeyBinding{code, std::move(name)}, shifts};
}
// The fields are left down, right down and whether the sides are known. Pressing K with the Shift
// flag set but no Shift key seen gives all false.
constexpr HyperKeyPhysicalShiftSnapshot noShift{false, false, true};
constexpr HyperKeyPhysicalShiftSnapshot leftShift{true, false, true};
constexpr HyperKeyPhysicalShiftSnapshot rightShift{false, true, true};
constexpr HyperKeyPhysicalShiftSnapshot unresolved{false, false, false};

// A Shift change names a key but not its direction, so the session works that out from what it has
// seen. Left down, right down, then a left event with the flag still set leaves only right held.
// If Shift was down before recording began, its side is unknown and the capture is unresolved;
// once a change arrives with the flag clear, nothing is held and the next left Shift counts as
// left. A press without the Shift flag is resolved as no Shift, even if Shift was down at the
// start.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutKeyCaptureSessionTest,
    ::testing::Values(
        CaptureCase{"letter", false, {press(vk::k)}, Outcome::recorded, captured(vk::k, "K", noShift)},
        CaptureCase{"semicolonIsColon", false, {press(vk::semicolon)}, Outcome::recorded, captured(vk::semicolon, ":", noShift)},
        CaptureCase{"escapeCancels", false, {press(vk::escape)}, Outcome::cancelled},
        CaptureCase{"spaceRefused", false, {press(vk::space)}, Outcome::invalidKey, std::nullopt, true},
        CaptureCase{"zeroRefused", false, {press(vk::zero)}, Outcome::invalidKey, std::nullopt, true},
        CaptureCase{"equalRefused", false, {press(vk::equal)}, Outcome::invalidKey, std::nullopt, true},
        CaptureCase{"returnRefused", false, {press(vk::returnKey)}, Outcome::invalidKey, std::nullopt, true},
        CaptureCase{"functionKeyRefused", false, {press(vk::f5)}, Outcome::invalidKey, std::nullopt, true},
        CaptureCase{"unknownKeyRefused", false, {press(std::nullopt)}, Outcome::invalidKey, std::nullopt, true},
        CaptureCase{"invalidThenValid", false, {press(vk::space), press(vk::j)}, Outcome::recorded, captured(vk::j, "J", noShift)},
        CaptureCase{"leftShift", false, {shift(vk::shift, true), press(vk::k, true)}, Outcome::recorded,
                    captured(vk::k, "K", leftShift)},
        CaptureCase{"rightShift", false, {shift(vk::rightShift, true), press(vk::k, true)}, Outcome::recorded,
                    captured(vk::k, "K", rightShift)},
        // The key is named from the physical key, never from what Shift makes it type.
        CaptureCase{"shiftedDigitIsTheDigit", false, {shift(vk::shift, true), press(vk::one, true)}, Outcome::recorded,
                    captured(vk::one, "1", leftShift)},
        CaptureCase{"shiftedBracketIsTheBracket", false, {shift(vk::shift, true), press(vk::leftBracket, true)},
                    Outcome::recorded, captured(vk::leftBracket, "[", leftShift)},
        CaptureCase{"shiftHeldAtStartUnresolved", true, {press(vk::k, true)}, Outcome::recorded, captured(vk::k, "K", unresolved)},
        CaptureCase{"shiftReleasedOnceResolves", true, {shift(vk::shift, false), shift(vk::shift, true), press(vk::k, true)},
                    Outcome::recorded, captured(vk::k, "K", leftShift)},
        CaptureCase{"leftThenRightThenLeftUp", false,
                    {shift(vk::shift, true), shift(vk::rightShift, true), shift(vk::shift, true), press(vk::k, true)},
                    Outcome::recorded, captured(vk::k, "K", rightShift)},
        CaptureCase{"withoutShiftAlwaysResolved", true, {press(vk::k, false)}, Outcome::recorded, captured(vk::k, "K", noShift)},
        CaptureCase{"shiftFlagWithoutShiftKey", false, {press(vk::k, true)}, Outcome::recorded, captured(vk::k, "K", unresolved)}),
    [](const auto& info) { return info.param.label; });

// Idle calls report false or passedOn, so the caller can let the event through, Escape included.
TEST(ShortcutKeyCaptureSessionBehaviourTest, BeginsOnceEndsOnceAndPassesKeysOnWhileIdle) {
    os::SelectedKeyboardLayoutProvider layouts{std::make_shared<os::UsKeyboardLayout>()};
    ShortcutKeyCaptureSession session;
    EXPECT_FALSE(session.end()) << "idle: nothing to end";
    EXPECT_EQ(session.keyDown(vk::escape, false, nullptr, layouts).outcome, Outcome::passedOn);
    EXPECT_FALSE(session.flagsChanged(vk::shift, true));
    EXPECT_TRUE(session.begin(false));
    EXPECT_FALSE(session.begin(false)) << "a second begin changes nothing";
    EXPECT_EQ(session.keyDown(vk::a, false, nullptr, layouts).outcome, Outcome::recorded);
    // The capture itself ended the recording, with no call to end, so a held key's repeat is not
    // captured twice.
    EXPECT_EQ(session.keyDown(vk::a, false, nullptr, layouts).outcome, Outcome::passedOn) << "a key repeat after the capture";
}

TEST(ShortcutKeyCaptureSessionBehaviourTest, TheOwnerMayRefuseACaptureAndRecordingGoesOn) {
    os::SelectedKeyboardLayoutProvider layouts{std::make_shared<os::UsKeyboardLayout>()};
    ShortcutKeyCaptureSession session;
    session.begin(false);
    // Passing true turns the layer rule on, which accepts no Shift or the left one alone. Right
    // Shift is therefore refused, and the same key is recorded once Shift is up.
    const auto layerRule = [](const ShortcutKeyCapture& capture) { return recorderAcceptsCapture(true, capture.physicalShifts); };
    session.flagsChanged(vk::rightShift, true);
    EXPECT_EQ(session.keyDown(vk::k, true, layerRule, layouts).outcome, Outcome::refused);
    EXPECT_TRUE(session.isRecording());
    session.flagsChanged(vk::rightShift, false);
    EXPECT_EQ(session.keyDown(vk::k, false, layerRule, layouts).outcome, Outcome::recorded);
}

TEST(ShortcutKeyCaptureSessionBehaviourTest, TheNameFollowsTheLayoutAndTheCodeThePhysicalKey) {
    // A layout that types "a" on the key where US ANSI has "Q".
    os::SelectedKeyboardLayoutProvider layouts{std::make_shared<os::TableKeyboardLayout>(
        std::map<std::uint16_t, std::string>{{vk::q, "a"}, {vk::a, "q"}})};
    ShortcutKeyCaptureSession session;
    session.begin(false);
    const auto result = session.keyDown(vk::q, false, nullptr, layouts);
    // Stops the test here if there is no capture, because the next check dereferences it.
    ASSERT_TRUE(result.capture);
    // The code stays that of the pressed key, while the layout's "a" becomes the upper-case name.
    EXPECT_EQ(result.capture->keyBinding, (KeyBinding{vk::q, "A"}));
    EXPECT_EQ(shortcutKeyName(vk::k, layouts), "K") << "keys the layout leaves out keep the table's name";
}

}  // namespace
}  // namespace torvane::shortcut_key_capture_session_tests
