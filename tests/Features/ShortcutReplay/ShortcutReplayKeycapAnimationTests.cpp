/*
 * Steps the keycap animation by hand and checks fading, slot order and row geometry. The order of
 * calls is show or dismissAll to name the keycaps, layout to give them target rectangles, then
 * advance to move one step, until advance returns false. A keycap no longer named stays in the
 * states as exiting until its fade ends, so layout and drawing order must handle old and new
 * keycaps together.
 */
#include <gtest/gtest.h>

#include "Features/ShortcutReplay/ShortcutReplayKeycapAnimation.hpp"

namespace torvane::shortcut_replay_keycap_animation_tests {
namespace {

using Part = ShortcutReplayKeystrokePart;
using Role = Part::Role;
using Anchor = ShortcutReplayKeystrokeOverlayAnchor;

// Every character 0.6 of the font size wide and the font size high.
Size measure(const std::string& text, double pointSize) {
    // The length is in bytes: at size 62 "C" is 37.2 wide, while a symbol of three UTF-8 bytes
    // such as U+2318 is 111.6.
    return {0.6 * pointSize * static_cast<double>(text.size()), pointSize};
}

// States are looked up by id, so a part shown again with the same id is the same keycap, and a
// different id is a new one.
const Part command{"55-1048576-Command", "\u2318", Role::modifier};
const Part shift{"56-131072-Shift", "\u21E7", Role::modifier};
const Part c{"transient-0-8-0-c", "C", Role::key};
const Part v{"transient-1-9-0-v", "V", Role::key};
const Part a{"0-0-a", "A", Role::key};

// The width puts the centre at x 1000 and the height gives a point size of 62, which expectations
// below rely on.
const Rect screen(0, 0, 2000, 1000);

void settle(ShortcutReplayKeycapAnimation& animation) {
    // Layout is repeated before every step because a keycap that finishes fading frees its slot
    // and shifts the targets of the rest. The limit of 200 turns an endless animation into a
    // failure instead of a hang.
    for (int step = 0; step < 200; ++step) {
        animation.layout(screen, Anchor::center, measure);
        if (!animation.advance()) return;
    }
    FAIL() << "the animation never came to rest";
}

TEST(ShortcutReplayKeycapAnimationTest, ANewKeycapFadesInWhereItBelongs) {
    ShortcutReplayKeycapAnimation animation;
    animation.show({a});
    EXPECT_EQ(animation.states().at(a.id).opacity, 0);
    EXPECT_EQ(animation.states().at(a.id).scale, 1.2);
    // Starts as true to prove that layout writes false: a new keycap is put straight on its target
    // and has no way to travel.
    bool moves = true;
    const auto slots = animation.layout(screen, Anchor::center, measure, &moves);
    EXPECT_FALSE(moves);
    ASSERT_EQ(slots.size(), 1u);
    const auto& state = animation.states().at(a.id);
    EXPECT_EQ(state.currentRect, state.targetRect);
    EXPECT_TRUE(animation.advance());
    EXPECT_NEAR(animation.states().at(a.id).opacity, 0.28, 1e-9);
    settle(animation);
    // Compared exactly, so the last step has to land on 1.0 and not merely come close.
    EXPECT_EQ(animation.states().at(a.id).opacity, 1.0);
    EXPECT_EQ(animation.states().at(a.id).scale, 1.0);
}

TEST(ShortcutReplayKeycapAnimationTest, ANewKeyTakesTheOldKeysPlaceWhileItFades) {
    ShortcutReplayKeycapAnimation animation;
    animation.show({command, c});
    settle(animation);
    animation.show({command, v});
    EXPECT_TRUE(animation.states().at(c.id).isExiting);
    // Exiting keycaps come first in the display order and so lie underneath. Three keycaps share
    // two slots here, as c and v both sit in "key-0".
    EXPECT_EQ(animation.displayOrder(), (std::vector<std::string>{c.id, command.id, v.id}));
    EXPECT_EQ(animation.layoutSlotOrder(), (std::vector<std::string>{"modifier-0", "key-0"}));
    const auto slots = animation.layout(screen, Anchor::center, measure);
    ASSERT_EQ(slots.size(), 2u);
    ASSERT_EQ(slots[1].keycaps.size(), 2u);
    EXPECT_EQ(slots[1].keycaps[0].id, c.id);  // beneath
    EXPECT_EQ(slots[1].keycaps[1].id, v.id);
    settle(animation);
    EXPECT_FALSE(animation.states().contains(c.id));
}

TEST(ShortcutReplayKeycapAnimationTest, AFadingModifierMovesBehindTheKeys) {
    ShortcutReplayKeycapAnimation animation;
    animation.show({shift, a});
    settle(animation);
    const double centredX = animation.states().at(a.id).currentRect->origin.x;
    animation.show({a});
    EXPECT_EQ(animation.layoutSlotOrder(), (std::vector<std::string>{"key-0", "modifier-0"}));
    bool moves = false;
    animation.layout(screen, Anchor::center, measure, &moves);
    EXPECT_TRUE(moves);
    // With Shift no longer in front of it, "a" heads left; once Shift is gone it rests alone with
    // its middle at 1000.
    EXPECT_LT(animation.states().at(a.id).targetRect->origin.x, centredX);
    settle(animation);
    EXPECT_EQ(animation.layoutSlotOrder(), std::vector<std::string>{"key-0"});
    const auto& rest = *animation.states().at(a.id).currentRect;
    EXPECT_NEAR(rest.origin.x + rest.size.width / 2, 1000, 1e-9);
}

TEST(ShortcutReplayKeycapAnimationTest, RowGeometry) {
    EXPECT_EQ(ShortcutReplayKeycapAnimation::pointSize(1000), 62);
    // Strict proportion from 62 at 1000 would give 31 for 500 and 186 for 3000; the results are
    // held to 42 and 104.
    EXPECT_EQ(ShortcutReplayKeycapAnimation::pointSize(500), 42);
    EXPECT_EQ(ShortcutReplayKeycapAnimation::pointSize(3000), 104);

    ShortcutReplayKeycapAnimation animation;
    animation.show({command, shift, c, v});
    const auto slots = animation.layout(screen, Anchor::bottom, measure);
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(slots[0].leadingGap, 0);
    // The gap is 7.44 between two modifiers or two keys and 13.64 where the modifiers end and the
    // keys begin.
    EXPECT_NEAR(slots[1].leadingGap, 0.12 * 62, 1e-9);
    EXPECT_NEAR(slots[2].leadingGap, 0.22 * 62, 1e-9);
    EXPECT_NEAR(slots[3].leadingGap, 0.12 * 62, 1e-9);
    // A one-character keycap is never narrower than 1.08 times its height.
    const Rect& keycap = slots[2].keycaps[0].rect;
    // In numbers, the height is 62 + 29.76 = 91.76 and the least width 99.1008, well above the
    // 37.2 of the text.
    EXPECT_NEAR(keycap.size.height, 62 + 2 * 0.24 * 62, 1e-9);
    EXPECT_NEAR(keycap.size.width, 1.08 * keycap.size.height, 1e-9);
    EXPECT_NEAR(slots[0].rect.origin.y, 85, 1e-9);

    ShortcutReplayKeycapAnimation top;
    top.show({a});
    const auto row = top.layout(Rect(0, 0, 800, 500), Anchor::top, measure);
    // The y axis grows upwards. A height of 500 gives size 42 and a keycap 62.16 high, so its
    // lower edge is at 357.84, leaving 80 above it.
    EXPECT_NEAR(row[0].rect.origin.y, 500 - 80 - row[0].rect.size.height, 1e-9);
}

TEST(ShortcutReplayKeycapAnimationTest, DismissFadesEverythingAndResetClearsAtOnce) {
    ShortcutReplayKeycapAnimation animation;
    animation.show({});
    EXPECT_TRUE(animation.isEmpty());
    animation.show({command, a});
    animation.dismissAll();
    EXPECT_TRUE(animation.states().at(a.id).isExiting);
    // Named again while fading, a keycap returns from where it is.
    animation.layout(screen, Anchor::center, measure);
    animation.advance();
    animation.show({a});
    EXPECT_FALSE(animation.states().at(a.id).isExiting);
    // Only "a" was named again, so Command goes on fading and is removed while this settles.
    settle(animation);
    EXPECT_EQ(animation.displayOrder(), std::vector<std::string>{a.id});
    animation.reset();
    EXPECT_TRUE(animation.isEmpty());
    EXPECT_TRUE(animation.layoutSlotOrder().empty());
}

}  // namespace
}  // namespace torvane::shortcut_replay_keycap_animation_tests
