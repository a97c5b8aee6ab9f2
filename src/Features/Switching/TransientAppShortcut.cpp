/*
 * Decides whether a stored shortcut target answers a given one, and gives the text form of a
 * target's kind.
 */
#include "Features/Switching/TransientAppShortcut.hpp"

namespace torvane {

bool TransientShortcutTarget::matches(const TransientShortcutTarget& given) const {
    if (kind != given.kind) return false;
    if (kind == Kind::app) return true;
    // A fingerprint absent on either side means no match.
    return fingerprint && given.fingerprint && fingerprint->matches(*given.fingerprint);
}

std::string_view rawValue(TransientShortcutTarget::Kind kind) {
    return kind == TransientShortcutTarget::Kind::window ? "window" : "app";
}

}  // namespace torvane
