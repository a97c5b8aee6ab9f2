#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Uuid.hpp"
#include "Settings/KeyBinding.hpp"
#include "Settings/SettingsEnumerations.hpp"

namespace torvane {

struct AppSettings;
struct DestinationBinding;

// Every shortcut the settings assign, with the owner that holds it. A shortcut is its key code on
// a layer: modifiers are one chord per profile, and the key's name text never takes part in a
// comparison. Built on demand from the settings; never stored.
struct ShortcutTopology {
    // Who holds a shortcut. Owners with a payload are equal only when every payload field is, so
    // a caller asking about its own shortcut builds its owner with the name the topology uses.
    class Owner {
    public:
        // In declaration order; the position is what hashing combines first.
        enum class Kind {
            appBinding,
            destinationBinding,
            shortcutGroup,
            cycleAppWindows,
            cycleWorkspaceWindows,
            windowHistoryBack,
            windowHistoryForward,
            layoutActionKey,
            reserved,
            secondLayerUnavailable,
            temporaryShortcut,
        };

        static Owner appBinding(Uuid id, std::string name) { return {Kind::appBinding, id, std::move(name)}; }
        static Owner destinationBinding(Uuid id, std::string name) { return {Kind::destinationBinding, id, std::move(name)}; }
        static Owner shortcutGroup(Uuid id, std::string name) { return {Kind::shortcutGroup, id, std::move(name)}; }
        static Owner temporaryShortcut(Uuid id, std::string name) { return {Kind::temporaryShortcut, id, std::move(name)}; }
        static Owner cycleAppWindows() { return {Kind::cycleAppWindows, std::nullopt, {}}; }
        static Owner cycleWorkspaceWindows() { return {Kind::cycleWorkspaceWindows, std::nullopt, {}}; }
        static Owner windowHistoryBack() { return {Kind::windowHistoryBack, std::nullopt, {}}; }
        static Owner windowHistoryForward() { return {Kind::windowHistoryForward, std::nullopt, {}}; }
        static Owner layoutActionKey() { return {Kind::layoutActionKey, std::nullopt, {}}; }
        // `name` is the name of the reserved control key.
        static Owner reserved(std::string name) { return {Kind::reserved, std::nullopt, std::move(name)}; }
        // `name` is the reason the second layer cannot be used.
        static Owner secondLayerUnavailable(std::string name) { return {Kind::secondLayerUnavailable, std::nullopt, std::move(name)}; }

        Kind kind() const { return kind_; }
        // Present for app bindings, destinations, groups and temporary shortcuts.
        const std::optional<Uuid>& id() const { return id_; }
        // Empty for the cases without a name.
        const std::string& name() const { return name_; }

        bool operator==(const Owner&) const = default;

    private:
        Owner(Kind kind, std::optional<Uuid> id, std::string name) : kind_(kind), id_(id), name_(std::move(name)) {}

        Kind kind_;
        std::optional<Uuid> id_;
        std::string name_;
    };

    struct Entry {
        Owner owner;
        KeyBinding keyBinding;
        HyperShortcutLayer layer = HyperShortcutLayer::base;

        bool operator==(const Entry&) const = default;
    };

    // What conflicts are grouped by.
    struct Identity {
        std::uint32_t keyCode = 0;
        HyperShortcutLayer layer = HyperShortcutLayer::base;

        bool operator==(const Identity&) const = default;
    };

    // The same shortcut may appear several times, with the same or different owners.
    std::vector<Entry> entries;

    // The topology of `settings`, in this order: app bindings and then Finder destinations, shortcut
    // groups and the four global shortcuts; markers for second-layer shortcuts that cannot be used;
    // the custom layout action key and the reserved layout control keys, each on both layers; then
    // `extraEntries` as given.
    static ShortcutTopology build(const AppSettings& settings, std::vector<Entry> extraEntries = {});

    // True when every entry for the key code on the layer has exactly `owner`; an absent owner
    // is available only where nothing holds the key.
    bool isAvailable(std::uint32_t keyCode, HyperShortcutLayer layer, const std::optional<Owner>& owner) const;
    // The owners of the key code on the layer, in entry order.
    std::vector<Owner> owners(std::uint32_t keyCode, HyperShortcutLayer layer) const;
};

// The Finder destinations that have a shortcut, in stored order.
std::vector<DestinationBinding> assignedDestinationBindings(const AppSettings& settings);

void PrintTo(const ShortcutTopology::Owner& owner, std::ostream* stream);
void PrintTo(const ShortcutTopology::Entry& entry, std::ostream* stream);

}  // namespace torvane

template <>
struct std::hash<torvane::ShortcutTopology::Owner> {
    std::size_t operator()(const torvane::ShortcutTopology::Owner& owner) const noexcept {
        std::size_t hash = static_cast<std::size_t>(owner.kind());
        if (owner.id()) hash = hash * 1'000'003u ^ std::hash<torvane::Uuid>{}(*owner.id());
        return hash * 1'000'003u ^ std::hash<std::string>{}(owner.name());
    }
};

template <>
struct std::hash<torvane::ShortcutTopology::Entry> {
    std::size_t operator()(const torvane::ShortcutTopology::Entry& entry) const noexcept {
        std::size_t hash = std::hash<torvane::ShortcutTopology::Owner>{}(entry.owner);
        hash = hash * 1'000'003u ^ std::hash<torvane::KeyBinding>{}(entry.keyBinding);
        return hash * 31 + static_cast<std::size_t>(entry.layer);
    }
};

template <>
struct std::hash<torvane::ShortcutTopology::Identity> {
    std::size_t operator()(const torvane::ShortcutTopology::Identity& identity) const noexcept {
        return std::hash<std::uint32_t>{}(identity.keyCode) * 2 + static_cast<std::size_t>(identity.layer);
    }
};
