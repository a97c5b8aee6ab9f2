/*
 * Turns the outcome of an app switch into a fixed text; the views point at string literals, so
 * they stay valid for the whole run.
 */
#include "Features/Switching/AppSwitchResult.hpp"

namespace torvane {

std::string_view rawValue(AppSwitchResult::Kind kind) {
    using Kind = AppSwitchResult::Kind;
    switch (kind) {
        case Kind::focused: return "focused";
        case Kind::focusFailed: return "focusFailed";
        case Kind::cancelled: return "cancelled";
        case Kind::launched: return "launched";
        case Kind::launchFailed: return "launchFailed";
        case Kind::activatedWithoutAccessibility: return "activatedWithoutAccessibility";
        case Kind::handledWindowlessApp: return "handledWindowlessApp";
        case Kind::noSelectableWindows: return "noSelectableWindows";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "";
}

}  // namespace torvane
