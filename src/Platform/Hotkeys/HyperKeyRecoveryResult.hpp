#pragma once

#include <optional>
#include <string_view>

#include "Settings/SettingsEnumerations.hpp"

namespace torvane {

// How a reset of the built-in Hyper key ended.
struct HyperKeyRecoveryResult {
    struct Outcome {
        enum class Kind {
            // The selected key (or F18) was still down; nothing was reinstalled.
            physicalKeyHeld,
            restored,
            disabled,
            permissionRequired,
            conflictingRemap,
            noKeyboard,
            // The remap or the tap could not be set up.
            unavailable,
        };

        Kind kind = Kind::unavailable;
        // The key that was held; only for `physicalKeyHeld`.
        std::optional<BuiltInHyperKeySource> key;

        static Outcome physicalKeyHeld(BuiltInHyperKeySource key) { return {Kind::physicalKeyHeld, key}; }
        static Outcome of(Kind kind) { return {kind, std::nullopt}; }

        bool operator==(const Outcome&) const = default;
    };

    Outcome outcome;
    // Synthetic Hyper modifiers were held and have been released.
    bool releasedSyntheticModifiers = false;

    bool operator==(const HyperKeyRecoveryResult&) const = default;
};

// "physicalKeyHeld", "restored", "disabled", "permissionRequired", "conflictingRemap", "noKeyboard",
// "unavailable": the outcome in log lines.
std::string_view rawValue(HyperKeyRecoveryResult::Outcome::Kind kind);

}  // namespace torvane
