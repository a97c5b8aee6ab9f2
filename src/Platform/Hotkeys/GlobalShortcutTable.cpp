/*
 * Keeps the registered shortcuts in step with the system's hot keys. Adding one registers a hot
 * key under a fresh number and files it by the owner's text and by number; a hot-key number is
 * later resolved to that text and from there to the registration, while a key without a number is
 * tried against the registrations in order. The order list points into the registration map, so
 * the two must change together.
 */
#include "Platform/Hotkeys/GlobalShortcutTable.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "Platform/Hotkeys/HotkeyError.hpp"
#include "Platform/Hotkeys/HotkeyModifierMasks.hpp"

namespace torvane {

void GlobalShortcutTable::add(const GlobalShortcutBinding& shortcut, const ShortcutRegistrationOwner& owner,
                              ModifierOnlyInterveningKeyPolicy interveningKeyPolicy) {
    const std::string actionID = owner.logDescription();
    // The earlier hot key is given up before the new one is requested. Replacing a shortcut
    // therefore also moves it to the end of the order, where it loses clashes it may have won
    // before.
    remove(actionID);
    const std::uint32_t id = takeNumericID();
    const auto hotKey = services_.hotKeys.registerHotKey(
        shortcut.keyBinding.keyCode, carbonModifierMask(shortcut.modifiers, shortcut.layer), {services_.hotKeySignature, id});
    // Thrown before the maps below are written, so a refusal leaves no entry without a hot key
    // behind it.
    if (!hotKey) throw HotkeyError::registrationFailed(actionID, hotKey.error());
    hotkeysByActionID_.insert_or_assign(actionID, *hotKey);
    actionIDByNumericID_.insert_or_assign(id, actionID);
    const auto stored =
        registrations_.insert_or_assign(actionID, GlobalShortcutRegistration{shortcut, owner, interveningKeyPolicy}).first;
    // The list borrows the map's own element, whose address survives rehashing but not erasure.
    registrationOrder_.push_back(&stored->second);
    services_.logger.info(fmt::format("Registered {} as {}", actionID,
                                      services_.shortcutNaming.text(shortcut.modifiers, shortcut.layer, shortcut.keyBinding)));
}

void GlobalShortcutTable::remove(const std::string& actionID) {
    if (const auto registration = registrations_.find(actionID); registration != registrations_.end()) {
        // The pointer has to leave the order list while its element still exists; erasing the
        // element first would leave a dangling pointer for firstMatch and registrations to follow.
        std::erase(registrationOrder_, &registration->second);
        registrations_.erase(registration);
    }
    const auto hotKey = hotkeysByActionID_.find(actionID);
    if (hotKey == hotkeysByActionID_.end()) return;
    services_.hotKeys.unregisterHotKey(hotKey->second);
    hotkeysByActionID_.erase(hotKey);
    // This map is keyed by number, so the owner's entry is found by scanning the values. Once it
    // is gone, a late event with the old number finds no registration.
    std::erase_if(actionIDByNumericID_, [&](const auto& entry) { return entry.second == actionID; });
}

void GlobalShortcutTable::removeAll() {
    // Both containers are emptied before the service is called, so no pointer into the cleared map
    // is left in the order list by then.
    registrations_.clear();
    registrationOrder_.clear();
    for (const auto& [actionID, hotKey] : hotkeysByActionID_) services_.hotKeys.unregisterHotKey(hotKey);
    hotkeysByActionID_.clear();
    actionIDByNumericID_.clear();
}

void GlobalShortcutTable::retain(const std::vector<GlobalShortcutRegistration>& kept) {
    // Ids are copied out first because remove erases from the map walked here and still reads its
    // argument after that erase, so a reference to the map's key would not do.
    std::vector<std::string> gone;
    for (const auto& [actionID, registration] : registrations_) {
        if (std::ranges::find(kept, registration) == kept.end()) gone.push_back(actionID);
    }
    for (const auto& actionID : gone) remove(actionID);
}

bool GlobalShortcutTable::holds(const GlobalShortcutRegistration& registration) const {
    // Looked up by owner text, then compared in full: the same owner with another chord or another
    // intervening-key policy gives false.
    const auto found = registrations_.find(registration.action.logDescription());
    return found != registrations_.end() && found->second == registration;
}

void GlobalShortcutTable::reorder(const std::vector<std::string>& actionIDs) {
    std::vector<const GlobalShortcutRegistration*> ordered;
    ordered.reserve(registrationOrder_.size());
    for (const auto& actionID : actionIDs) {
        const auto found = registrations_.find(actionID);
        // Unknown ids are skipped and a repeated id counts once. With A, B, C registered, the ids
        // C, X, C put only C here, and the loop below adds A and B, giving C, A, B.
        if (found != registrations_.end() && std::ranges::find(ordered, &found->second) == ordered.end()) {
            ordered.push_back(&found->second);
        }
    }
    for (const auto* registration : registrationOrder_) {
        if (std::ranges::find(ordered, registration) == ordered.end()) ordered.push_back(registration);
    }
    registrationOrder_ = std::move(ordered);
}

std::uint32_t GlobalShortcutTable::takeNumericID() {
    const std::uint32_t id = nextNumericID_++;
    // Not expected to happen in a lifetime; should it, 0 is skipped, since no hot key is numbered 0.
    if (nextNumericID_ == 0) nextNumericID_ = 1;
    return id;
}

std::vector<GlobalShortcutRegistration> GlobalShortcutTable::registrations() const {
    std::vector<GlobalShortcutRegistration> list;
    list.reserve(registrationOrder_.size());
    for (const auto* registration : registrationOrder_) list.push_back(*registration);
    return list;
}

std::optional<std::uint32_t> GlobalShortcutTable::numericID(const std::string& actionID) const {
    for (const auto& [id, registered] : actionIDByNumericID_) {
        if (registered == actionID) return id;
    }
    return std::nullopt;
}

// The pointer stays valid until that owner's shortcut is removed or replaced, so callers should
// not keep it across changes to the table.
const GlobalShortcutRegistration* GlobalShortcutTable::registration(std::uint32_t numericID) const {
    const auto actionID = actionIDByNumericID_.find(numericID);
    if (actionID == actionIDByNumericID_.end()) return nullptr;
    const auto registration = registrations_.find(actionID->second);
    return registration == registrations_.end() ? nullptr : &registration->second;
}

const GlobalShortcutRegistration* GlobalShortcutTable::firstMatch(os::KeyCode keyCode, os::EventFlags modifierFlags,
                                                                  const HyperKeyPhysicalShiftSnapshot& physicalShifts,
                                                                  ShortcutModifierMatch match) const {
    for (const auto* registration : registrationOrder_) {
        if (shortcutMatches(registration->shortcut, keyCode, modifierFlags, physicalShifts, match)) return registration;
    }
    return nullptr;
}

// Walks the unordered map, as order has no bearing on a set; shortcuts sharing a key code yield
// one entry.
std::set<os::KeyCode> GlobalShortcutTable::continuationKeyCodes() const {
    std::set<os::KeyCode> keyCodes;
    for (const auto& [actionID, registration] : registrations_) {
        if (registration.interveningKeyPolicy == ModifierOnlyInterveningKeyPolicy::continueQuickLayoutAfterFocus) {
            keyCodes.insert(static_cast<os::KeyCode>(registration.shortcut.keyBinding.keyCode));
        }
    }
    return keyCodes;
}

}  // namespace torvane
