#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Foundation/Logger.hpp"
#include "OS/HotKeys.hpp"
#include "OS/KeyCodes.hpp"
#include "Platform/Hotkeys/GlobalShortcutMatch.hpp"
#include "Platform/Hotkeys/ModifierOnlyInterveningKeyPolicy.hpp"
#include "Platform/Hotkeys/ShortcutRegistrationOwner.hpp"
#include "Settings/GlobalShortcutBinding.hpp"
#include "Settings/ShortcutNaming.hpp"

namespace torvane {

// A registered global shortcut.
struct GlobalShortcutRegistration {
    GlobalShortcutBinding shortcut;
    ShortcutRegistrationOwner action;
    // What pressing it does to a modifier-only hold under way.
    ModifierOnlyInterveningKeyPolicy interveningKeyPolicy = ModifierOnlyInterveningKeyPolicy::interrupt;

    bool operator==(const GlobalShortcutRegistration&) const = default;
};

// What the shortcut table works with; everything must outlive it.
struct GlobalShortcutTableServices {
    os::HotKeyService& hotKeys;
    // The signature every hot key of the engine is named by.
    std::uint32_t hotKeySignature = 0;
    Logger logger;
    // How the log writes a shortcut.
    const ShortcutNaming& shortcutNaming;
};

// The global shortcuts the hot-key engine has registered, one per owner (by the owner's log text):
// each is a system hot key named by the signature and a number from one counter, which starts at 1,
// is spent by every attempt (also a refused one, and also by the overlay control keys) and never
// goes back, so a number is never handed out twice. Clashing shortcuts resolve the same way every
// time: lookups take the one registered first. Main thread.
class GlobalShortcutTable {
public:
    explicit GlobalShortcutTable(GlobalShortcutTableServices services) : services_(std::move(services)) {}
    GlobalShortcutTable(const GlobalShortcutTable&) = delete;
    GlobalShortcutTable& operator=(const GlobalShortcutTable&) = delete;

    // Registers the owner's shortcut, replacing its earlier one. Throws `HotkeyError` when the
    // system refuses; the owner is then left without a registration.
    void add(const GlobalShortcutBinding& shortcut, const ShortcutRegistrationOwner& owner,
             ModifierOnlyInterveningKeyPolicy interveningKeyPolicy);
    void remove(const std::string& actionID);
    // Every shortcut goes; the counter stays where it is.
    void removeAll();
    // Every shortcut that is not registered exactly as one of `kept` goes; the others keep their
    // system hot key and number.
    void retain(const std::vector<GlobalShortcutRegistration>& kept);
    // Whether the owner's shortcut is registered exactly so.
    bool holds(const GlobalShortcutRegistration& registration) const;
    // Puts the registrations in the order of these action ids (first matches follow it); any
    // other keeps its place after them.
    void reorder(const std::vector<std::string>& actionIDs);
    // The next number of the counter, spent.
    std::uint32_t takeNumericID();

    // In registration order.
    std::vector<GlobalShortcutRegistration> registrations() const;
    std::optional<std::uint32_t> numericID(const std::string& actionID) const;
    std::uint32_t nextNumericID() const { return nextNumericID_; }
    // The registration a hot-key event's number names; none for another table's number.
    const GlobalShortcutRegistration* registration(std::uint32_t numericID) const;
    // The first registration, in registration order, that the key matches.
    const GlobalShortcutRegistration* firstMatch(os::KeyCode keyCode, os::EventFlags modifierFlags,
                                                 const HyperKeyPhysicalShiftSnapshot& physicalShifts,
                                                 ShortcutModifierMatch match) const;
    // The keys of the shortcuts that let a Quick Layout hold go on after they focused something.
    std::set<os::KeyCode> continuationKeyCodes() const;

private:
    std::unordered_map<std::string, GlobalShortcutRegistration> registrations_;
    // The same registrations (map nodes never move) in the order they were made.
    std::vector<const GlobalShortcutRegistration*> registrationOrder_;
    std::unordered_map<std::string, os::HotKeyRef> hotkeysByActionID_;
    std::unordered_map<std::uint32_t, std::string> actionIDByNumericID_;
    std::uint32_t nextNumericID_ = 1;
    GlobalShortcutTableServices services_;
};

}  // namespace torvane
