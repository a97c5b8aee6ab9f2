#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "OS/HIDKeyMapping.hpp"

namespace torvane::os {

// The environment variable that hands a program's remap owner token to its keymap watcher.
inline constexpr std::string_view keyRemapOwnerVariable = "TORVANE_KEY_REMAP_OWNER";

// The user key-mapping list carried out in the X server's keymap: each entry gives the source key
// the destination's key symbol and takes it out of the modifier map (Caps Lock out of Lock), the
// way a remap below the event taps would. Destinations are F13 to F20 or any key with a position;
// other properties are refused. Any thread.
//
// What this object applied it remembers itself, with what the key was: that is what it puts back.
// A record of the remaps in force is also kept in a property of the root window, so that a remap
// whose program died is found and undone by the keymap watcher or the next start. Any client can
// write that record, so it is only a hint: an entry counts only while the key holds the symbol it
// names, and what the key was comes from the keymap's own symbols for it (the layout's, compiled
// from the server's rules names) whenever the key holds a remap's symbol, never from a remap. Each
// entry names its owner, a selection this object holds while it lives (the server lets it go when
// the program's connection ends), so a program never undoes the remap of another that still runs.
//
// The keymap changes under the remap: a layout switch (setxkbmap) loads the layout's symbols
// afresh, Caps Lock included. `keymapChanged` applies the remap again when the key is back to its
// layout's own symbol; a key another client bound anew keeps its new binding and leaves the list.
class X11KeyRemap final : public HIDEventSystem {
public:
    X11KeyRemap(xcb_connection_t* connection, xcb_window_t root);
    ~X11KeyRemap() override;
    X11KeyRemap(const X11KeyRemap&) = delete;
    X11KeyRemap& operator=(const X11KeyRemap&) = delete;

    std::vector<HIDService> copyServices() const override;
    std::optional<nlohmann::json> copyProperty(std::string_view key) const override;
    bool setProperty(std::string_view key, const nlohmann::json& value) override;
    bool capsLockState() const override;
    bool setCapsLockState(bool isOn) override;

    // Told, outside the lock, after every change that leaves a remap in force (so a watcher can
    // put the keymap back however this program ends).
    void setRemapInForceHandler(std::function<void()> handler);

    // The server's keymap changed: every remap of this object that the change undid is applied
    // again over the new layout, unless another client bound the key to something else. Whether one
    // was applied again.
    bool keymapChanged();

    // The keymap watcher's work: undoes every remap in force whose owner no longer runs, after
    // waiting a moment for the server to let go `endedOwner`'s selection and, up to
    // `heldKeysBound`, for the user to let go the keys of those remaps (a start does not wait).
    // False when the keymap could not be read.
    bool restoreRemapsOfEndedPrograms(std::string_view endedOwner, std::chrono::milliseconds heldKeysBound = {});

    // The name of this object's owner selection, unique to it.
    const std::string& ownerToken() const { return owner_; }

    // The root window property that holds the remaps in force.
    static constexpr std::string_view recordProperty = "_TORVANE_KEY_REMAP";

private:
    struct Remap {
        xcb_keycode_t keycode = 0;
        std::vector<xcb_keysym_t> original;
        xcb_keysym_t applied = 0;
        int modifier = -1;
        HIDUsage source = 0;
        HIDUsage destination = 0;
        std::string owner;
    };

    std::vector<Remap> readRecordLocked() const;
    void writeRecordLocked(const std::vector<Remap>& foreign);
    std::vector<xcb_keysym_t> keysymsOf(xcb_keycode_t keycode) const;
    bool isInForce(const Remap& remap) const;
    bool isOwnerAlive(std::string_view owner) const;
    // The keys of the remaps in force whose owners no longer run.
    std::vector<xcb_keycode_t> keycodesLeftByEndedPrograms() const;
    bool isAnyKeyDown(std::span<const xcb_keycode_t> keycodes) const;
    void claimOwnerSelectionLocked();
    // The key's symbols as its layout gives them, when the key holds a remap's symbol; else as they are.
    std::vector<xcb_keysym_t> keymapOwnSymbols(xcb_keycode_t keycode, xcb_keysym_t remapSymbol) const;
    // A record entry made trustworthy: its original checked against the keymap's own symbols.
    Remap repaired(Remap remap) const;
    void restoreLocked(const Remap& remap);
    std::optional<Remap> applyLocked(HIDUsage source, HIDUsage destination);
    void reapplyLocked(Remap& remap);

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t atom_ = XCB_ATOM_NONE;
    std::string owner_;
    xcb_window_t ownerWindow_ = XCB_WINDOW_NONE;
    mutable std::mutex mutex_;
    std::vector<Remap> own_;
    std::function<void()> remapInForce_;
};

}  // namespace torvane::os
