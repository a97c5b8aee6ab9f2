/*
 * Checks the hold engine and the synthetic modifier helpers with tables of cases. The engine does
 * nothing itself: each press, release, expiry or cancel returns a list of effects for a caller to
 * carry out, and the only state read directly is isHyperDown. A release merely schedules the real
 * one under an id, and that id ties later expiries and cancels to it. The helpers turn a modifier
 * set into ordered key events with running flags.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "Platform/Hotkeys/HyperKeyHoldEngine.hpp"
#include "Platform/Hotkeys/HyperKeySyntheticModifiers.hpp"

namespace torvane::hyper_key_hold_engine_tests {

std::ostream& operator<<(std::ostream& stream, const HyperKeyHoldEngine::Effect& effect) {
    return stream << rawValue(effect.kind) << "(" << effect.releaseID << ")";
}
std::ostream& operator<<(std::ostream& stream, const HyperKeySyntheticModifierEvent& event) {
    return stream << event.keyCode << (event.isDown ? " down " : " up ") << std::hex << event.flags;
}

namespace {

using Effect = HyperKeyHoldEngine::Effect;
using Effects = HyperKeyHoldEngine::Effects;

enum class Op { press, release, expire, cancel };

// One input to the engine and the exact list of effects it must return, order included. An empty
// list means the input must be ignored.
struct Step {
    Op op;
    std::int64_t id = 0;  // for expire
    Effects effects;
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
    // The value of isHyperDown after the last step. It is true for a scenario that stops with a
    // release still pending, because Hyper goes up only on expiry or cancel.
    bool endsHeld;
};

TEST(HyperKeyHoldEngineTests, TransitionsGiveTheirEffectsInOrder) {
    const auto press = Effect::pressHyperModifiers();
    const auto release = Effect::releaseHyperModifiers();
    // The re-press scenario shows why ids matter: the first release schedules 1, the press cancels
    // 1, the next release schedules 2. A late expiry of 1 then returns nothing, and only the
    // expiry of 2 lets the modifiers go.
    const Scenario scenarios[] = {
        {"press, release, expiry",
         {{Op::press, 0, {press}}, {Op::release, 0, {Effect::scheduleDeferredRelease(1)}}, {Op::expire, 1, {release}}},
         false},
        {"auto-repeat while held does nothing", {{Op::press, 0, {press}}, {Op::press, 0, {}}, {Op::press, 0, {}}}, true},
        {"a second release without a press does nothing",
         {{Op::press, 0, {press}}, {Op::release, 0, {Effect::scheduleDeferredRelease(1)}}, {Op::release, 0, {}}},
         true},
        {"release without a hold does nothing", {{Op::release, 0, {}}, {Op::expire, 1, {}}}, false},
        {"a quick re-press cancels the release and the next release takes the next id",
         {{Op::press, 0, {press}},
          {Op::release, 0, {Effect::scheduleDeferredRelease(1)}},
          {Op::press, 0, {Effect::cancelDeferredRelease(1)}},
          {Op::release, 0, {Effect::scheduleDeferredRelease(2)}},
          {Op::expire, 1, {}},
          {Op::expire, 2, {release}}},
         false},
        {"cancel while a release is pending",
         {{Op::press, 0, {press}},
          {Op::release, 0, {Effect::scheduleDeferredRelease(1)}},
          {Op::cancel, 0, {Effect::cancelDeferredRelease(1), release}},
          {Op::expire, 1, {}},
          {Op::cancel, 0, {}}},
         false},
        {"cancel while held", {{Op::press, 0, {press}}, {Op::cancel, 0, {release}}}, false},
        {"cancel keeps the id counter",
         {{Op::press, 0, {press}},
          {Op::release, 0, {Effect::scheduleDeferredRelease(1)}},
          {Op::cancel, 0, {Effect::cancelDeferredRelease(1), release}},
          {Op::press, 0, {press}},
          {Op::release, 0, {Effect::scheduleDeferredRelease(2)}}},
         true},
    };
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // A fresh engine for each scenario, since the id counter survives a cancel and the tables
        // expect the first release to be 1.
        HyperKeyHoldEngine engine;
        for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
            const auto& step = scenario.steps[i];
            Effects effects;
            switch (step.op) {
                case Op::press: effects = engine.press(); break;
                case Op::release: effects = engine.release(); break;
                case Op::expire: effects = engine.expire(step.id); break;
                case Op::cancel: effects = engine.cancel(); break;
            }
            EXPECT_EQ(effects, step.effects) << "step " << i;
        }
        EXPECT_EQ(engine.isHyperDown, scenario.endsHeld);
    }
}

// Flags are those in force after the event. Command gives 0x100000, Option adds 0x80000 to make
// 0x180000, Control adds 0x40000 to make 0x1C0000. Releasing runs in reverse, so each key up takes
// off its own bit and the last leaves 0. Shift, worth 0x20000, goes between Option and Control.
TEST(HyperKeySyntheticModifiersTests, PressAndReleaseSequencesGrowAndShrinkTheFlags) {
    using E = HyperKeySyntheticModifierEvent;
    struct Case {
        const char* name;
        ShortcutModifierSet set;
        std::vector<E> press;
        std::vector<E> release;
    };
    const Case cases[] = {
        {"Command, Option and Control",
         {.command = true, .control = true, .option = true},
         {{55, true, 0x100000}, {58, true, 0x180000}, {59, true, 0x1C0000}},
         {{59, false, 0x180000}, {58, false, 0x100000}, {55, false, 0}}},
        {"with Shift",
         {.command = true, .control = true, .option = true, .shift = true},
         {{55, true, 0x100000}, {58, true, 0x180000}, {56, true, 0x1A0000}, {59, true, 0x1E0000}},
         {{59, false, 0x1A0000}, {56, false, 0x180000}, {58, false, 0x100000}, {55, false, 0}}},
        {"Option only", {.option = true}, {{58, true, 0x80000}}, {{58, false, 0}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(hyperPressSequence(testCase.set), testCase.press);
        EXPECT_EQ(hyperReleaseSequence(testCase.set), testCase.release);
        // The combined flags must equal those of the last key down, when the whole set is held.
        EXPECT_EQ(hyperFlags(testCase.set), testCase.press.back().flags);
    }
}

// Shift alone does not count as a Hyper set: it is replaced by Command, Control and Option, and
// the Shift is dropped. Control with Shift is kept as it stands.
TEST(HyperKeySyntheticModifiersTests, ASetWithoutCommandControlOrOptionBecomesTheDefaultHyperSet) {
    const ShortcutModifierSet hyper{.command = true, .control = true, .option = true, .shift = false};
    EXPECT_EQ(effectiveHyperModifierSet({}), hyper);
    EXPECT_EQ(effectiveHyperModifierSet({.shift = true}), hyper);
    EXPECT_EQ(effectiveHyperModifierSet({.control = true, .shift = true}), (ShortcutModifierSet{.control = true, .shift = true}));
}

}  // namespace
}  // namespace torvane::hyper_key_hold_engine_tests
