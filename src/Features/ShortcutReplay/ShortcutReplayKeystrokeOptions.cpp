/*
 * Maps each keystroke overlay setting to its localized display text.
 */
#include "Features/ShortcutReplay/ShortcutReplayKeystrokeOptions.hpp"

#include "Foundation/Localization.hpp"

namespace torvane {

std::string title(ShortcutReplayKeystrokeOverlayMode value) {
    switch (value) {
    case ShortcutReplayKeystrokeOverlayMode::off:
        return localized("Off");
    case ShortcutReplayKeystrokeOverlayMode::duringReplay:
        return localized("On during replay");
    case ShortcutReplayKeystrokeOverlayMode::alwaysOn:
        // The last enumerator shares the return after the switch, so every path returns a text.
        // With no `default`, a compiler can warn when a new enumerator is not handled; until then
        // it would read "On".
        break;
    }
    return localized("On");
}

std::string title(ShortcutReplayKeystrokeOverlayAnchor value) {
    switch (value) {
    case ShortcutReplayKeystrokeOverlayAnchor::top:
        return localized("Top");
    case ShortcutReplayKeystrokeOverlayAnchor::center:
        return localized("Center");
    case ShortcutReplayKeystrokeOverlayAnchor::bottom:
        break;
    }
    return localized("Bottom");
}

// Also supplies the text on the Hyper keycap itself, through
// `ShortcutReplayKeystrokeDisplayState::label`, so a change here shows in the overlay too.
std::string title(ShortcutReplayHyperKeyLabel value) {
    switch (value) {
    case ShortcutReplayHyperKeyLabel::hyper:
        return localized("Hyper");
    case ShortcutReplayHyperKeyLabel::capsLock:
        return localized("Caps Lock");
    case ShortcutReplayHyperKeyLabel::rightCommand:
        break;
    }
    return localized("Right Super");
}

}  // namespace torvane
