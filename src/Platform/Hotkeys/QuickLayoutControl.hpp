#pragma once

#include <iosfwd>
#include <string_view>

#include "Platform/Hotkeys/LayoutPlacementDirection.hpp"
#include "Settings/KeyBinding.hpp"

namespace torvane {

// Whether an arrow moves the selection or grows it.
enum class LayoutPlacementMoveMode { moving, combining };

enum class QuickLayoutSizeAdjustment { smaller, larger };

// A control key's meaning for an open Quick Layout overlay. Only the fields of its kind are set;
// the others keep their defaults, so equality compares the kind and its payload.
struct QuickLayoutControl {
    enum class Kind {
        // Move the selection (`moving`) or grow it (`combining`).
        move,
        adjustSize,
        // The action key went down (`isActionModifierDown`) or up.
        actionModifierChanged,
        // Give the target a temporary shortcut on `temporaryShortcutKey`.
        assignTemporaryShortcut,
        centerWindow,
        // Both Shift keys: the right-Shift action key no longer counts.
        actionModifierCancelled,
        actionModifierEnded,
        advanceScreen,
        promoteToLayoutCreator,
        tidyUp,
        cancel,
    };

    Kind kind = Kind::cancel;
    LayoutPlacementDirection direction = LayoutPlacementDirection::left;
    LayoutPlacementMoveMode moveMode = LayoutPlacementMoveMode::moving;
    QuickLayoutSizeAdjustment sizeAdjustment = QuickLayoutSizeAdjustment::smaller;
    bool isActionModifierDown = false;
    KeyBinding temporaryShortcutKey;

    static QuickLayoutControl move(LayoutPlacementDirection direction, LayoutPlacementMoveMode mode) {
        QuickLayoutControl control = of(Kind::move);
        control.direction = direction;
        control.moveMode = mode;
        return control;
    }
    static QuickLayoutControl adjustSize(QuickLayoutSizeAdjustment adjustment) {
        QuickLayoutControl control = of(Kind::adjustSize);
        control.sizeAdjustment = adjustment;
        return control;
    }
    static QuickLayoutControl actionModifierChanged(bool isDown) {
        QuickLayoutControl control = of(Kind::actionModifierChanged);
        control.isActionModifierDown = isDown;
        return control;
    }
    static QuickLayoutControl assignTemporaryShortcut(KeyBinding key) {
        QuickLayoutControl control = of(Kind::assignTemporaryShortcut);
        control.temporaryShortcutKey = std::move(key);
        return control;
    }
    static QuickLayoutControl centerWindow() { return of(Kind::centerWindow); }
    static QuickLayoutControl actionModifierCancelled() { return of(Kind::actionModifierCancelled); }
    static QuickLayoutControl actionModifierEnded() { return of(Kind::actionModifierEnded); }
    static QuickLayoutControl advanceScreen() { return of(Kind::advanceScreen); }
    static QuickLayoutControl promoteToLayoutCreator() { return of(Kind::promoteToLayoutCreator); }
    static QuickLayoutControl tidyUp() { return of(Kind::tidyUp); }
    static QuickLayoutControl cancel() { return of(Kind::cancel); }

    // Whether the control opens Quick Layout when it is closed: an arrow (moving or combining), a
    // size step, the layout action key going down, centring and the next display.
    bool opensClosedQuickLayout() const {
        switch (kind) {
            case Kind::move:
            case Kind::adjustSize:
            case Kind::centerWindow:
            case Kind::advanceScreen:
                return true;
            case Kind::actionModifierChanged:
                return isActionModifierDown;
            default:
                return false;
        }
    }

    bool operator==(const QuickLayoutControl&) const = default;

private:
    static QuickLayoutControl of(Kind kind) {
        QuickLayoutControl control;
        control.kind = kind;
        return control;
    }
};

std::string_view rawValue(LayoutPlacementMoveMode mode);
std::string_view rawValue(QuickLayoutSizeAdjustment adjustment);
std::string_view rawValue(QuickLayoutControl::Kind kind);
std::ostream& operator<<(std::ostream& stream, const QuickLayoutControl& control);

}  // namespace torvane
