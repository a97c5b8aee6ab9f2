/*
 * Keeps two lists, the keys held down and the keys of the latest short press, and turns them into
 * labelled keycaps. A short press enters both lists: a key-up takes it out of the held list only,
 * while expiry takes it out of both, so its keycap can outlast a quick release. The row is built
 * afresh from these lists on each request and changes nothing in them.
 */
#include "Features/ShortcutReplay/ShortcutReplayKeystrokeDisplayState.hpp"

#include <algorithm>

#include "Foundation/Localization.hpp"

namespace torvane {
namespace {

using Part = ShortcutReplayKeystrokePart;

// The ID depends only on the key, so a held keycap keeps its identity between calls. Code 0, no
// flag and name "a" give "0-0-a".
std::string partID(const ShortcutReplayPhysicalKey& key) {
    return std::to_string(key.keyCode) + "-" + std::to_string(key.flag.value_or(0)) + "-" + key.displayName;
}

void removeAll(std::vector<ShortcutReplayPhysicalKey>& keys, const ShortcutReplayPhysicalKey& key) {
    std::erase(keys, key);
}

// Changes ASCII letters only; the bytes of other UTF-8 characters lie outside a to z and pass
// through whole.
std::string upperCased(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace

bool isModifierLikeReplayKey(const ShortcutReplayPhysicalKey& key) {
    // The Hyper key can come without a flag, so its key code is tested as well.
    return key.flag.has_value() || key.keyCode == ShortcutReplayPhysicalKey::hyperKeyCode;
}

bool ShortcutReplayKeystrokeDisplayState::keyDown(const std::vector<ShortcutReplayPhysicalKey>& keys,
                                                  ShortcutReplayKeystrokeKind kind) {
    if (kind == ShortcutReplayKeystrokeKind::transient && keys.empty()) {
        queuedTransientKeys.clear();
        return false;
    }
    // A held key-down ends the short press's display. Its keys stay in `heldKeys` until their
    // key-up, so one still down now shows as an ordinary held key.
    if (kind == ShortcutReplayKeystrokeKind::held) queuedTransientKeys.clear();
    for (const auto& key : keys) {
        if (std::ranges::find(heldKeys, key) == heldKeys.end()) heldKeys.push_back(key);
    }
    if (kind == ShortcutReplayKeystrokeKind::held) return false;
    queuedTransientKeys.clear();
    for (const auto& key : keys) queuedTransientKeys.push_back({nextQueuedTransientID++, key});
    return true;
}

void ShortcutReplayKeystrokeDisplayState::keyUp(const std::vector<ShortcutReplayPhysicalKey>& keys) {
    for (const auto& key : keys) removeAll(heldKeys, key);
}

void ShortcutReplayKeystrokeDisplayState::expireTransientKeys() {
    // Must run before the queue is cleared. A key left in `heldKeys` would come back at once as a
    // held keycap.
    for (const auto& queued : queuedTransientKeys) removeAll(heldKeys, queued.key);
    queuedTransientKeys.clear();
}

void ShortcutReplayKeystrokeDisplayState::reset() {
    clearKeys();
    nextQueuedTransientID = 0;
}

void ShortcutReplayKeystrokeDisplayState::clearKeys() {
    heldKeys.clear();
    queuedTransientKeys.clear();
}

std::vector<ShortcutReplayKeystrokePart> ShortcutReplayKeystrokeDisplayState::parts() const {
    const auto isQueued = [&](const ShortcutReplayPhysicalKey& key) {
        return std::ranges::any_of(queuedTransientKeys, [&](const auto& queued) { return queued.key == key; });
    };
    const auto roleOf = [](const ShortcutReplayPhysicalKey& key) {
        return isModifierLikeReplayKey(key) ? Part::Role::modifier : Part::Role::key;
    };
    std::vector<Part> result;
    for (const auto& key : heldKeys) {
        // Skipping queued keys here and in the last loop gives each key one keycap. With Command
        // and A held and A queued, the row is Command, then "transient-…" for A, and the last loop
        // adds nothing.
        if (isModifierLikeReplayKey(key) && !isQueued(key)) result.push_back({partID(key), label(key), roleOf(key)});
    }
    for (const auto& queued : queuedTransientKeys) {
        result.push_back({"transient-" + std::to_string(queued.id) + "-" + partID(queued.key), label(queued.key),
                          roleOf(queued.key)});
    }
    for (const auto& key : heldKeys) {
        if (!isModifierLikeReplayKey(key) && !isQueued(key)) result.push_back({partID(key), label(key), roleOf(key)});
    }
    return result;
}

std::string ShortcutReplayKeystrokeDisplayState::label(const ShortcutReplayPhysicalKey& key) const {
    switch (key.keyCode) {
    case 36:
        return "\u21A9";
    case 48:
        return "\u21E5";
    case 49:
        return localized("Space");
    case 51:
        return "\u232B";
    case 53:
        return "\u238B";
    case 54:
    case 55:
        return "\u2318";
    case 56:
    case 60:
        return "\u21E7";
    case 57:
        return "\u21EA";
    case 58:
    case 61:
        return "\u2325";
    case 59:
    case 62:
        return "\u2303";
    case ShortcutReplayPhysicalKey::hyperKeyCode:
        // The chosen label changes the text only; the part's ID stays the same.
        return title(hyperKeyLabel);
    case 115:
        return "\u2196";
    case 116:
        return "\u21DE";
    case 117:
        return "\u2326";
    case 119:
        return "\u2198";
    case 121:
        return "\u21DF";
    case 123:
        return "\u2190";
    case 124:
        return "\u2192";
    case 125:
        return "\u2193";
    case 126:
        return "\u2191";
    default:
        break;
    }
    return upperCased(key.displayName);
}

}  // namespace torvane
