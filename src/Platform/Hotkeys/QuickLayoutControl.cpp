/*
 * Turns Quick Layout controls into text: the `rawValue` overloads name single enum values, and the
 * stream operator joins the kind with its payload, as in "adjustSize(larger)".
 */
#include "Platform/Hotkeys/QuickLayoutControl.hpp"

#include <ostream>

namespace torvane {

std::string_view rawValue(LayoutPlacementMoveMode mode) { return mode == LayoutPlacementMoveMode::moving ? "moving" : "combining"; }

std::string_view rawValue(QuickLayoutSizeAdjustment adjustment) {
    return adjustment == QuickLayoutSizeAdjustment::smaller ? "smaller" : "larger";
}

std::string_view rawValue(QuickLayoutControl::Kind kind) {
    using Kind = QuickLayoutControl::Kind;
    switch (kind) {
        case Kind::move: return "move";
        case Kind::adjustSize: return "adjustSize";
        case Kind::actionModifierChanged: return "actionModifierChanged";
        case Kind::assignTemporaryShortcut: return "assignTemporaryShortcut";
        case Kind::centerWindow: return "centerWindow";
        case Kind::actionModifierCancelled: return "actionModifierCancelled";
        case Kind::actionModifierEnded: return "actionModifierEnded";
        case Kind::advanceScreen: return "advanceScreen";
        case Kind::promoteToLayoutCreator: return "promoteToLayoutCreator";
        case Kind::tidyUp: return "tidyUp";
        case Kind::cancel: return "cancel";
    }
    // The switch has no default, so this is reached by a value that matches no case; a new kind
    // without a case here would print as an empty name.
    return "";
}

std::ostream& operator<<(std::ostream& stream, const QuickLayoutControl& control) {
    using Kind = QuickLayoutControl::Kind;
    stream << rawValue(control.kind);
    switch (control.kind) {
        case Kind::move: return stream << "(" << rawValue(control.direction) << ", " << rawValue(control.moveMode) << ")";
        case Kind::adjustSize: return stream << "(" << rawValue(control.sizeAdjustment) << ")";
        // A bool prints as 1 or 0 unless the stream has `boolalpha` set, so a key going down
        // normally reads "actionModifierChanged(1)".
        case Kind::actionModifierChanged: return stream << "(" << control.isActionModifierDown << ")";
        case Kind::assignTemporaryShortcut: return stream << "(" << control.temporaryShortcutKey.id() << ")";
        // The remaining kinds carry no payload, so the name already written is the whole text,
        // such as "cancel".
        default: return stream;
    }
}

}  // namespace torvane
