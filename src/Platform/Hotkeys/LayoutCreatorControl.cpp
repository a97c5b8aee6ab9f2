/*
 * Writes controls and hotkey actions as text, for example "combine(left)", "control(move(up))" or
 * "actionKey". The operators nest: the one for actions calls the one for controls, which starts
 * with rawValue of the kind.
 */
#include "Platform/Hotkeys/LayoutCreatorControl.hpp"

#include <ostream>

namespace torvane {

std::string_view rawValue(LayoutCreatorControl::Kind kind) {
    using Kind = LayoutCreatorControl::Kind;
    // Has no default, so a compiler can warn when a new kind lacks a name; the empty string below
    // covers values outside the enum.
    switch (kind) {
        case Kind::move: return "move";
        case Kind::combine: return "combine";
        case Kind::adjustSize: return "adjustSize";
        case Kind::equalize: return "equalize";
        case Kind::placeFocused: return "placeFocused";
        case Kind::showWorkspace: return "showWorkspace";
        case Kind::advanceScreen: return "advanceScreen";
        case Kind::hideEditor: return "hideEditor";
        case Kind::deleteWorkspace: return "deleteWorkspace";
    }
    return "";
}

std::ostream& operator<<(std::ostream& stream, const LayoutCreatorControl& control) {
    using Kind = LayoutCreatorControl::Kind;
    stream << rawValue(control.kind);
    // Only kinds that use a field print it. For the others the direction and size are mere
    // defaults and would mislead a reader.
    switch (control.kind) {
        case Kind::move:
        case Kind::combine: return stream << "(" << rawValue(control.direction) << ")";
        case Kind::adjustSize: return stream << "(" << rawValue(control.sizeAdjustment) << ")";
        default: return stream;
    }
}

std::ostream& operator<<(std::ostream& stream, const LayoutCreatorHotkeyAction& action) {
    if (action.kind == LayoutCreatorHotkeyAction::Kind::actionKey) return stream << "actionKey";
    return stream << "control(" << action.control << ")";
}

}  // namespace torvane
