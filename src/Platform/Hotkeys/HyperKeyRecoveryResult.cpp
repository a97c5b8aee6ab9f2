/*
 * Maps each outcome kind to a string literal, so the returned view stays valid for the whole run
 * of the program.
 */
#include "Platform/Hotkeys/HyperKeyRecoveryResult.hpp"

namespace torvane {

std::string_view rawValue(HyperKeyRecoveryResult::Outcome::Kind kind) {
    using Kind = HyperKeyRecoveryResult::Outcome::Kind;
    switch (kind) {
        case Kind::physicalKeyHeld: return "physicalKeyHeld";
        case Kind::restored: return "restored";
        case Kind::disabled: return "disabled";
        case Kind::permissionRequired: return "permissionRequired";
        case Kind::conflictingRemap: return "conflictingRemap";
        case Kind::noKeyboard: return "noKeyboard";
        case Kind::unavailable: return "unavailable";
    }
    // Only a value outside the enumerators gets here.
    return "";
}

}  // namespace torvane
