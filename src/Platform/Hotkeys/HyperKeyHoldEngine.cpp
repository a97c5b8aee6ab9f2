/*
 * Keeps two facts, whether Hyper is held and which release is waiting, and returns the effects of
 * each step without carrying them out. Through these methods a waiting release implies a held
 * Hyper: one is scheduled only while Hyper is down, and whatever lets Hyper go clears it too.
 */
#include "Platform/Hotkeys/HyperKeyHoldEngine.hpp"

namespace torvane {

HyperKeyHoldEngine::Effects HyperKeyHoldEngine::press() {
    Effects effects;
    if (pendingReleaseID) {
        effects.push_back(Effect::cancelDeferredRelease(*pendingReleaseID));
        pendingReleaseID.reset();
    }
    // An auto-repeat finds Hyper down and no release waiting, so it yields no effects.
    if (!isHyperDown) {
        isHyperDown = true;
        effects.push_back(Effect::pressHyperModifiers());
    }
    return effects;
}

HyperKeyHoldEngine::Effects HyperKeyHoldEngine::release() {
    if (!isHyperDown || pendingReleaseID) return {};
    pendingReleaseID = nextReleaseID++;
    return {Effect::scheduleDeferredRelease(*pendingReleaseID)};
}

HyperKeyHoldEngine::Effects HyperKeyHoldEngine::expire(std::int64_t id) {
    // Drops a stale expiry: after release 1, a press and release 2, expire(1) finds 2 waiting and
    // changes nothing.
    if (pendingReleaseID != id || !isHyperDown) return {};
    pendingReleaseID.reset();
    isHyperDown = false;
    return {Effect::releaseHyperModifiers()};
}

HyperKeyHoldEngine::Effects HyperKeyHoldEngine::cancel() {
    Effects effects;
    if (pendingReleaseID) {
        effects.push_back(Effect::cancelDeferredRelease(*pendingReleaseID));
        pendingReleaseID.reset();
    }
    if (isHyperDown) {
        isHyperDown = false;
        effects.push_back(Effect::releaseHyperModifiers());
    }
    return effects;
}

const char* rawValue(HyperKeyHoldEngine::Effect::Kind kind) {
    using Kind = HyperKeyHoldEngine::Effect::Kind;
    switch (kind) {
        case Kind::scheduleDeferredRelease: return "scheduleDeferredRelease";
        case Kind::cancelDeferredRelease: return "cancelDeferredRelease";
        case Kind::pressHyperModifiers: return "pressHyperModifiers";
        case Kind::releaseHyperModifiers: return "releaseHyperModifiers";
    }
    return "";
}

}  // namespace torvane
