#pragma once

#include <concepts>
#include <type_traits>
#include <utility>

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
// owning app, everything else from the window (taken from a snapshot nobody reads after).
template <typename Window>
    requires std::same_as<std::remove_cvref_t<Window>, WindowSnapshot>
WindowFingerprint windowFingerprint(Window&& window, const RunningAppSnapshot& owner) {
    auto fingerprint = WindowFingerprint::of(std::forward<Window>(window), owner.bundleIdentifier);
    fingerprint.ownerPID = owner.processIdentifier;
    return fingerprint;
}

// The same for a window already chosen with its app.
inline WindowFingerprint windowFingerprint(const SelectedWindow& selected) {
    return windowFingerprint(selected.window, selected.owner);
}

}  // namespace torvane
