#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Features/ShortcutReplay/ShortcutReplayKeystrokeOptions.hpp"
#include "Features/ShortcutReplay/ShortcutReplayPhysicalKey.hpp"

namespace torvane {

// A key of the latest short press, numbered so that pressing it again makes a new keycap.
struct ShortcutReplayQueuedTransientKey {
    std::int64_t id = 0;
    ShortcutReplayPhysicalKey key;

    bool operator==(const ShortcutReplayQueuedTransientKey&) const = default;
};

// One keycap to show.
struct ShortcutReplayKeystrokePart {
    enum class Role { modifier, key };

    // The keycap's identity; the view animates keycaps by it.
    std::string id;
    std::string text;
    Role role = Role::key;

    bool operator==(const ShortcutReplayKeystrokePart&) const = default;
};

// What the keystroke overlay shows: the keys held down and the keys of the latest short press,
// turned into an ordered row of keycaps.
struct ShortcutReplayKeystrokeDisplayState {
    ShortcutReplayHyperKeyLabel hyperKeyLabel = ShortcutReplayHyperKeyLabel::hyper;
    // In the order they went down; never two equal keys.
    std::vector<ShortcutReplayPhysicalKey> heldKeys{};
    // The keys of the latest transient key-down only.
    std::vector<ShortcutReplayQueuedTransientKey> queuedTransientKeys{};
    std::int64_t nextQueuedTransientID = 0;

    // Returns whether a minimum display time starts (a transient key-down with keys).
    bool keyDown(const std::vector<ShortcutReplayPhysicalKey>& keys, ShortcutReplayKeystrokeKind kind);
    // A released short press stays queued until it expires.
    void keyUp(const std::vector<ShortcutReplayPhysicalKey>& keys);
    // Ends the short press's display, also for a key still physically down.
    void expireTransientKeys();
    // No held or queued keys; the numbering starts again, the label stays.
    void reset();
    // No held or queued keys; the numbering goes on.
    void clearKeys();

    // Held modifiers, then the short press, then held ordinary keys.
    std::vector<ShortcutReplayKeystrokePart> parts() const;
    std::string label(const ShortcutReplayPhysicalKey& key) const;
};

// Modifiers and the Hyper key show as modifier keycaps.
bool isModifierLikeReplayKey(const ShortcutReplayPhysicalKey& key);

}  // namespace torvane
