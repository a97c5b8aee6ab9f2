/*
 * Defines the values that say what a Layout Creator control key does. The named factories build a
 * control through the private `of`, so fields its kind does not use keep their defaults, and
 * equality relies on this because it compares every field. LayoutCreatorHotkeyAction then wraps
 * either such a control or the mark for the action key, and its kind has to be checked before its
 * control is read.
 */
#pragma once

#include <iosfwd>
#include <string_view>

#include "Platform/Hotkeys/LayoutPlacementDirection.hpp"
#include "Platform/Hotkeys/QuickLayoutControl.hpp"

namespace torvane {

// A control key's meaning for the open Layout Creator. Only the fields of its kind are set.
struct LayoutCreatorControl {
    enum class Kind { move, combine, adjustSize, equalize, placeFocused, showWorkspace, advanceScreen, hideEditor, deleteWorkspace };

    // The fields are public, so code that sets them directly must itself leave the ones its kind
    // does not use at their defaults.
    Kind kind = Kind::hideEditor;
    // `move` and `combine`.
    LayoutPlacementDirection direction = LayoutPlacementDirection::left;
    // `adjustSize`.
    QuickLayoutSizeAdjustment sizeAdjustment = QuickLayoutSizeAdjustment::smaller;

    static LayoutCreatorControl move(LayoutPlacementDirection direction) { return of(Kind::move, direction); }
    static LayoutCreatorControl combine(LayoutPlacementDirection direction) { return of(Kind::combine, direction); }
    // The direction stays at the default of `of`: adjustSize(larger) holds left and larger, and
    // the left has no meaning there.
    static LayoutCreatorControl adjustSize(QuickLayoutSizeAdjustment adjustment) {
        LayoutCreatorControl control = of(Kind::adjustSize);
        control.sizeAdjustment = adjustment;
        return control;
    }
    static LayoutCreatorControl equalize() { return of(Kind::equalize); }
    static LayoutCreatorControl placeFocused() { return of(Kind::placeFocused); }
    static LayoutCreatorControl showWorkspace() { return of(Kind::showWorkspace); }
    static LayoutCreatorControl advanceScreen() { return of(Kind::advanceScreen); }
    static LayoutCreatorControl hideEditor() { return of(Kind::hideEditor); }
    static LayoutCreatorControl deleteWorkspace() { return of(Kind::deleteWorkspace); }

    // Also compares fields the kind ignores: an equalize control whose direction was set to right
    // would differ from equalize().
    bool operator==(const LayoutCreatorControl&) const = default;

private:
    // The default direction must stay the same as the member's initializer; otherwise a
    // default-constructed control would no longer equal hideEditor().
    static LayoutCreatorControl of(Kind kind, LayoutPlacementDirection direction = LayoutPlacementDirection::left) {
        LayoutCreatorControl control;
        control.kind = kind;
        control.direction = direction;
        return control;
    }
};

// What a Layout Creator control key stands for: a control, or the custom layout action key.
struct LayoutCreatorHotkeyAction {
    enum class Kind { control, actionKey };

    Kind kind = Kind::actionKey;
    // `control` only.
    LayoutCreatorControl control;

    static LayoutCreatorHotkeyAction forControl(LayoutCreatorControl control) { return {Kind::control, control}; }
    // The control is only a filler here. Its default kind is hideEditor, which must not be acted
    // on for an action key.
    static LayoutCreatorHotkeyAction actionKey() { return {Kind::actionKey, {}}; }

    bool operator==(const LayoutCreatorHotkeyAction&) const = default;
};

std::string_view rawValue(LayoutCreatorControl::Kind kind);
std::ostream& operator<<(std::ostream& stream, const LayoutCreatorControl& control);
std::ostream& operator<<(std::ostream& stream, const LayoutCreatorHotkeyAction& action);

}  // namespace torvane
