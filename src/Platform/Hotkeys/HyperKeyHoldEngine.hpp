#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace torvane {

// Decides when the Hyper key's synthetic modifiers go down and up. Fed with every F18 press
// (auto-repeats included), release, expiry of a deferred release and cancellation, it answers
// with the effects for the event tap to carry out in order. A plain value: the tap keeps it under
// its lock.
//
// A release is deferred: F18 going up schedules one, a press before it expires cancels it (the
// modifiers stay down), and only its expiry releases the modifiers.
struct HyperKeyHoldEngine {
    struct Effect {
        enum class Kind { scheduleDeferredRelease, cancelDeferredRelease, pressHyperModifiers, releaseHyperModifiers };

        Kind kind = Kind::pressHyperModifiers;
        // The release id of the two deferred-release effects; 0 for the others.
        std::int64_t releaseID = 0;

        static Effect scheduleDeferredRelease(std::int64_t id) { return {Kind::scheduleDeferredRelease, id}; }
        static Effect cancelDeferredRelease(std::int64_t id) { return {Kind::cancelDeferredRelease, id}; }
        static Effect pressHyperModifiers() { return {Kind::pressHyperModifiers, 0}; }
        static Effect releaseHyperModifiers() { return {Kind::releaseHyperModifiers, 0}; }

        bool operator==(const Effect&) const = default;
    };
    using Effects = std::vector<Effect>;

    // The synthetic Hyper modifiers are (to be) held.
    bool isHyperDown = false;
    // The deferred release waiting to expire.
    std::optional<std::int64_t> pendingReleaseID;
    // Release ids only grow, from 1.
    std::int64_t nextReleaseID = 1;

    Effects press();
    Effects release();
    Effects expire(std::int64_t id);
    Effects cancel();

    bool operator==(const HyperKeyHoldEngine&) const = default;
};

// "scheduleDeferredRelease", "cancelDeferredRelease", "pressHyperModifiers", "releaseHyperModifiers".
const char* rawValue(HyperKeyHoldEngine::Effect::Kind kind);

}  // namespace torvane
