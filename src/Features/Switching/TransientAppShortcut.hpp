#pragma once

#include <optional>
#include <string_view>

#include "Foundation/Uuid.hpp"
#include "OS/PlatformIdentifiers.hpp"
#include "Platform/Accessibility/WindowFingerprint.hpp"
#include "Settings/AppIdentity.hpp"
#include "Settings/KeyBinding.hpp"

namespace torvane {

// What a temporary shortcut brings forward: one window of its app, remembered by fingerprint,
// or the app itself (whichever window the app switch picks).
struct TransientShortcutTarget {
    enum class Kind { window, app };

    Kind kind = Kind::app;
    // Set exactly for `window`.
    std::optional<WindowFingerprint> fingerprint;

    static TransientShortcutTarget window(WindowFingerprint windowFingerprint) {
        return TransientShortcutTarget{Kind::window, std::move(windowFingerprint)};
    }
    static TransientShortcutTarget app() { return TransientShortcutTarget{}; }

    bool isApp() const { return kind == Kind::app; }

    // Equality is exact: both `app`, or both windows with equal fingerprints.
    bool operator==(const TransientShortcutTarget&) const = default;
    // The lookup relation, looser than equality: both `app`, or both windows and this stored
    // fingerprint matches `given` (`WindowFingerprint::matches`), which tolerates a changed
    // title or frame. An app target never matches a window target.
    bool matches(const TransientShortcutTarget& given) const;
};

// "window" or "app".
std::string_view rawValue(TransientShortcutTarget::Kind kind);

// A key bound on the fly to a running app or one of its windows, for as long as that process
// runs. Kept in memory only, never saved.
struct TransientAppShortcut {
    // Also the payload of its hot-key registration owner and its shortcut topology owner.
    Uuid id;
    // The app when the key was assigned (`RunningAppSnapshot::identity`).
    AppIdentity app;
    // Neither modifiers nor a layer: the shortcut counts on the base layer.
    KeyBinding keyBinding;
    os::ProcessID processIdentifier = 0;
    TransientShortcutTarget target;

    bool operator==(const TransientAppShortcut&) const = default;
};

}  // namespace torvane
