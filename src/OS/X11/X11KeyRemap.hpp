#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "OS/HIDKeyMapping.hpp"

namespace torvane::os {

// The user key-mapping list carried out in the X server's keymap: each entry gives the source key
// the destination's key symbol and takes it out of the modifier map (Caps Lock out of Lock), the
// way a remap below the event taps would. What each remapped key was before is kept in a property
// of the root window, so it outlives this program but not the server: the list read back after a
// crash names the entries still in force, and removing them puts the key symbols and modifier back
// exactly. A key another client has bound anew meanwhile keeps its new binding. Destinations are
// F13 to F20 or any key with a position; other properties are refused. Any thread.
class X11KeyRemap final : public HIDEventSystem {
public:
    X11KeyRemap(xcb_connection_t* connection, xcb_window_t root);

    std::vector<HIDService> copyServices() const override;
    std::optional<nlohmann::json> copyProperty(std::string_view key) const override;
    bool setProperty(std::string_view key, const nlohmann::json& value) override;
    bool capsLockState() const override;
    bool setCapsLockState(bool isOn) override;

    // Told, outside the lock, after every change that leaves a remap in force (so a watcher can
    // put the keymap back however this program ends).
    void setRemapInForceHandler(std::function<void()> handler);

    // The root window property that holds the remaps in force.
    static constexpr std::string_view recordProperty = "_TORVANE_KEY_REMAP";

private:
    std::optional<nlohmann::json> readRecordLocked() const;
    void writeRecordLocked(const std::optional<nlohmann::json>& record);
    std::vector<xcb_keysym_t> keysymsOf(xcb_keycode_t keycode) const;
    void setKeysyms(xcb_keycode_t keycode, const std::vector<xcb_keysym_t>& keysyms);
    void restoreLocked(const nlohmann::json& key);
    bool applyLocked(HIDUsage source, HIDUsage destination, nlohmann::json& keys);

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t atom_ = XCB_ATOM_NONE;
    mutable std::mutex mutex_;
    std::function<void()> remapInForce_;
};

}  // namespace torvane::os
