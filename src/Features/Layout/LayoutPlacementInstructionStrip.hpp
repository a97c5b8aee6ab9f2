#pragma once

#include <array>
#include <string>
#include <vector>

#include "Platform/Hotkeys/LayoutPlacementActionKey.hpp"
#include "Settings/ShortcutNaming.hpp"

namespace torvane {

struct LayoutPlacementOverlayState;

// What the instruction strip at the bottom of the overlay is drawn from.
struct LayoutPlacementInstructionStrip {
    bool canAdvanceToNextDisplay = false;
    bool hasStartedLayoutSelection = false;
    bool isLayoutCreator = false;
    bool isWorkspaceEstablished = false;
    bool isPreservingWindowSize = false;
    bool isRestoringPreviousWindowSize = false;
    bool canRestorePreviousWindowSize = false;
    bool canAddTemporaryShortcut = false;
    LayoutPlacementActionKey actionKey{};
    bool isWorkspaceResizePreview = false;
    // How the Delete chip writes its Command modifier (the desktop's choice; `of` leaves symbols).
    ShortcutNaming naming{};

    bool operator==(const LayoutPlacementInstructionStrip&) const = default;

    // The strip of an overlay state: the Layout Creator presentation counts as the Layout Creator,
    // and a preserved frame outside a workspace resize previews the window's size.
    static LayoutPlacementInstructionStrip of(const LayoutPlacementOverlayState& state);
};

// The strip's mode, first match wins in this order.
enum class LayoutPlacementInstructionMode { resizePreview, sizePreview, layoutCreator, layoutSelection, firstReveal };

LayoutPlacementInstructionMode instructionMode(const LayoutPlacementInstructionStrip& strip);

// One hint: the key chip's text and what the key does, both as shown.
struct LayoutPlacementInstructionHint {
    std::string key;
    std::string label;

    bool operator==(const LayoutPlacementInstructionHint&) const = default;
};

// Every hint of the strip's mode, in display order.
std::vector<LayoutPlacementInstructionHint> instructionHints(const LayoutPlacementInstructionStrip& strip);

// The three rows the strip tries, widest first: all hints; without "Unused key", "Enter", "Tab"
// and the Delete chip ("⌘⌫"); then also without "Backspace", "⌫" and the action key's arrows name. The view shows
// the first that fits.
std::array<std::vector<LayoutPlacementInstructionHint>, 3> instructionRows(const LayoutPlacementInstructionStrip& strip);

// The one spoken description of the strip; sentences naming Shift name the action key instead.
std::string instructionSpokenText(const LayoutPlacementInstructionStrip& strip);

}  // namespace torvane
