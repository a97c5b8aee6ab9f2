#pragma once

#include "Platform/Accessibility/WindowFingerprint.hpp"
#include "Platform/Accessibility/WindowSnapshot.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"

namespace torvane {

// A window chosen for an action, with the app that owns it.
struct SelectedWindow {
    WindowSnapshot window;
    RunningAppSnapshot owner;

    // The window snapshot's id: it names the window only until the next discovery.
    const Uuid& id() const { return window.id; }

    bool operator==(const SelectedWindow&) const = default;
};

// The fingerprint that finds the window again: owner process and bundle identifier from the
// owning app, everything else from the window.
inline WindowFingerprint windowFingerprint(const WindowSnapshot& window, const RunningAppSnapshot& owner) {
    auto fingerprint = WindowFingerprint::of(window, owner.bundleIdentifier);
    fingerprint.ownerPID = owner.processIdentifier;
    return fingerprint;
}

// The same for a window already chosen with its app.
inline WindowFingerprint windowFingerprint(const SelectedWindow& selected) {
    return windowFingerprint(selected.window, selected.owner);
}

}  // namespace torvane
