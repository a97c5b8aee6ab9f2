#pragma once

#include <array>
#include <string>
#include <string_view>

#include "Settings/RawValueEnum.hpp"

namespace torvane {

// How a key-down reaches the keystroke overlay: shown while down, or a short press shown for at
// least the overlay's minimum display time.
enum class ShortcutReplayKeystrokeKind { held, transient };

// When the keystroke overlay shows.
enum class ShortcutReplayKeystrokeOverlayMode { off, duringReplay, alwaysOn };
// Where the keycap row sits on the screen.
enum class ShortcutReplayKeystrokeOverlayAnchor { top, center, bottom };
// What the Hyper key's keycap says.
enum class ShortcutReplayHyperKeyLabel { hyper, capsLock, rightCommand };
// Why the overlay panel is up; it exists while at least one reason does.
enum class ShortcutReplayKeystrokeOverlayPresentationReason { replay, persistent };

constexpr std::string_view rawValue(ShortcutReplayKeystrokeOverlayMode value) {
    switch (value) {
    case ShortcutReplayKeystrokeOverlayMode::off:
        return "off";
    case ShortcutReplayKeystrokeOverlayMode::duringReplay:
        return "duringReplay";
    case ShortcutReplayKeystrokeOverlayMode::alwaysOn:
        break;
    }
    return "alwaysOn";
}

constexpr std::string_view rawValue(ShortcutReplayKeystrokeOverlayAnchor value) {
    switch (value) {
    case ShortcutReplayKeystrokeOverlayAnchor::top:
        return "top";
    case ShortcutReplayKeystrokeOverlayAnchor::center:
        return "center";
    case ShortcutReplayKeystrokeOverlayAnchor::bottom:
        break;
    }
    return "bottom";
}

constexpr std::string_view rawValue(ShortcutReplayHyperKeyLabel value) {
    switch (value) {
    case ShortcutReplayHyperKeyLabel::hyper:
        return "hyper";
    case ShortcutReplayHyperKeyLabel::capsLock:
        return "capsLock";
    case ShortcutReplayHyperKeyLabel::rightCommand:
        break;
    }
    return "rightCommand";
}

template <>
struct EnumCases<ShortcutReplayKeystrokeOverlayMode> {
    static constexpr std::array all{ShortcutReplayKeystrokeOverlayMode::off,
                                    ShortcutReplayKeystrokeOverlayMode::duringReplay,
                                    ShortcutReplayKeystrokeOverlayMode::alwaysOn};
};
template <>
struct EnumCases<ShortcutReplayKeystrokeOverlayAnchor> {
    static constexpr std::array all{ShortcutReplayKeystrokeOverlayAnchor::top,
                                    ShortcutReplayKeystrokeOverlayAnchor::center,
                                    ShortcutReplayKeystrokeOverlayAnchor::bottom};
};
template <>
struct EnumCases<ShortcutReplayHyperKeyLabel> {
    static constexpr std::array all{ShortcutReplayHyperKeyLabel::hyper, ShortcutReplayHyperKeyLabel::capsLock,
                                    ShortcutReplayHyperKeyLabel::rightCommand};
};

// The localized names shown in settings: "Off", "On during replay", "On"; "Top", "Center",
// "Bottom"; "Hyper", "Caps Lock", "Right Super".
std::string title(ShortcutReplayKeystrokeOverlayMode value);
std::string title(ShortcutReplayKeystrokeOverlayAnchor value);
std::string title(ShortcutReplayHyperKeyLabel value);

}  // namespace torvane
