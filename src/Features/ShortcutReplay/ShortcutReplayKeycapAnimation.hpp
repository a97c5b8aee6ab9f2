#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Features/ShortcutReplay/ShortcutReplayKeystrokeDisplayState.hpp"
#include "Foundation/Geometry.hpp"

namespace torvane {

// The animated state of one keycap on screen.
struct ShortcutReplayKeycapState {
    ShortcutReplayKeystrokePart part;
    // The row position it belongs to ("modifier-0", "key-1", …): a position, not a key, so a new
    // key at the same place fades in where the old one fades out.
    std::string slotID;
    std::optional<Rect> currentRect{};
    double opacity = 0;
    double scale = 1.2;
    std::optional<Rect> targetRect{};
    bool isExiting = false;

    bool operator==(const ShortcutReplayKeycapState&) const = default;
};

// One keycap prepared for drawing.
struct ShortcutReplayKeycap {
    std::string id;
    std::string text;
    Rect rect;
    ShortcutReplayKeystrokePart::Role role = ShortcutReplayKeystrokePart::Role::key;
    double opacity = 0;
    double scale = 1;
};

// One position of the row, with the keycaps drawn there (an old one fading beneath a new one).
struct ShortcutReplayKeycapSlot {
    std::string id;
    std::vector<ShortcutReplayKeycap> keycaps{};
    Rect rect{};
    double leadingGap = 0;
};

// The keycap row of the keystroke overlay without drawing: which keycaps are on screen, how they
// fade and slide on each 60 Hz step, and where the row puts them on a screen. The view owns one
// and draws what `layout` gives. Coordinates grow upwards.
class ShortcutReplayKeycapAnimation {
public:
    // The size of a keycap's text at a font size.
    using TextMeasure = std::function<Size(const std::string& text, double pointSize)>;

    // Brings the keycaps in line with `parts`; an empty list changes nothing.
    void show(const std::vector<ShortcutReplayKeystrokePart>& parts);
    // Every keycap fades out.
    void dismissAll();
    // Every keycap goes at once.
    void reset();
    // One animation step; whether anything still moves.
    bool advance();

    // The font size for a view of that height: 6.2 % of it, within 42 to 104 points.
    static double pointSize(double viewHeight);
    // Lays the row out in `bounds` and moves each state's target there (a new keycap starts at its
    // place); `moves` tells whether a keycap is away from its place, so that animation must go on.
    std::vector<ShortcutReplayKeycapSlot> layout(const Rect& bounds, ShortcutReplayKeystrokeOverlayAnchor anchor,
                                                 const TextMeasure& measure, bool* moves = nullptr);

    bool isEmpty() const { return states_.empty(); }
    const std::map<std::string, ShortcutReplayKeycapState>& states() const { return states_; }
    const std::vector<std::string>& displayOrder() const { return displayOrder_; }
    const std::vector<std::string>& layoutSlotOrder() const { return layoutSlotOrder_; }

private:
    std::map<std::string, ShortcutReplayKeycapState> states_;
    std::vector<std::string> displayOrder_;
    std::vector<std::string> layoutSlotOrder_;
};

}  // namespace torvane
