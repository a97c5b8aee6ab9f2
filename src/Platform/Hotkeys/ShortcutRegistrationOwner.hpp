#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "Foundation/Uuid.hpp"

namespace torvane {

// Who a registered global shortcut belongs to. The hot-key engine keys its registrations by
// `logDescription` and fires the owner back to its client.
class ShortcutRegistrationOwner {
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
        layoutCreator,
        quickLayoutHold,
        tidyUp,
        temporaryShortcut,
    };

    static ShortcutRegistrationOwner appBinding(Uuid id) { return {Kind::appBinding, id}; }
    static ShortcutRegistrationOwner destinationBinding(Uuid id) { return {Kind::destinationBinding, id}; }
    static ShortcutRegistrationOwner shortcutGroup(Uuid id) { return {Kind::shortcutGroup, id}; }
    static ShortcutRegistrationOwner temporaryShortcut(Uuid id) { return {Kind::temporaryShortcut, id}; }
    static ShortcutRegistrationOwner cycleAppWindows() { return {Kind::cycleAppWindows, std::nullopt}; }
    static ShortcutRegistrationOwner cycleWorkspaceWindows() { return {Kind::cycleWorkspaceWindows, std::nullopt}; }
    static ShortcutRegistrationOwner windowHistoryBack() { return {Kind::windowHistoryBack, std::nullopt}; }
    static ShortcutRegistrationOwner windowHistoryForward() { return {Kind::windowHistoryForward, std::nullopt}; }
    static ShortcutRegistrationOwner layoutCreator() { return {Kind::layoutCreator, std::nullopt}; }
    static ShortcutRegistrationOwner quickLayoutHold() { return {Kind::quickLayoutHold, std::nullopt}; }
    static ShortcutRegistrationOwner tidyUp() { return {Kind::tidyUp, std::nullopt}; }

    Kind kind() const { return kind_; }
    // The binding, group or temporary shortcut id; nothing for the fixed actions.
    const std::optional<Uuid>& id() const { return id_; }

    // Stable identity in user-facing lists, e.g. "app-binding:<UUID>" or "tidy-up".
    std::string identifier() const;
    // The owner in hot-key log lines and the engine's action identifier. An app binding is its
    // bare UUID; every other UUID owner carries a prefix, so the two never collide.
    std::string logDescription() const;
    // The kind without its payload, for failure logs and telemetry.
    std::string kindName() const;

    bool operator==(const ShortcutRegistrationOwner&) const = default;

private:
    ShortcutRegistrationOwner(Kind kind, std::optional<Uuid> id) : kind_(kind), id_(id) {}

    Kind kind_;
    std::optional<Uuid> id_;
};

}  // namespace torvane

template <>
struct std::hash<torvane::ShortcutRegistrationOwner> {
    std::size_t operator()(const torvane::ShortcutRegistrationOwner& owner) const noexcept {
        std::size_t hash = static_cast<std::size_t>(owner.kind());
        if (owner.id()) hash = hash * 1'000'003u ^ std::hash<torvane::Uuid>{}(*owner.id());
        return hash;
    }
};
