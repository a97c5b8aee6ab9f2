#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "Features/Layout/WindowLayoutContext.hpp"
#include "Features/Layout/WindowPlacementCommand.hpp"
#include "Foundation/Geometry.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"

namespace torvane {

// One window a Tidy Up rule would place, and where.
struct TidyUpCandidate {
    SelectedWindow target;
    WindowPlacementCommand command;

    bool operator==(const TidyUpCandidate&) const = default;
};

// The halves and quarters of a screen, in the order the rules try them.
enum class TidyUpLayoutSlot {
    leftHalf,
    rightHalf,
    topHalf,
    bottomHalf,
    topLeftQuarter,
    topRightQuarter,
    bottomLeftQuarter,
    bottomRightQuarter,
};

inline constexpr std::array tidyUpLayoutSlots{
    TidyUpLayoutSlot::leftHalf,          TidyUpLayoutSlot::rightHalf,       TidyUpLayoutSlot::topHalf,
    TidyUpLayoutSlot::bottomHalf,        TidyUpLayoutSlot::topLeftQuarter,  TidyUpLayoutSlot::topRightQuarter,
    TidyUpLayoutSlot::bottomLeftQuarter, TidyUpLayoutSlot::bottomRightQuarter,
};

std::string_view rawValue(TidyUpLayoutSlot slot);

// The gapless half or quarter of the context's screen frame, unrounded: what a window roughly in
// that slot looks like.
Rect roughFrame(TidyUpLayoutSlot slot, const WindowLayoutContext& context);
// The slot inside the available frame with one gap between halves, rounded: where it goes.
Rect slotFrame(TidyUpLayoutSlot slot, const WindowLayoutContext& context);
// How far a window may be from a rough slot frame to count as meant for it: 40 points, more for the
// wider gaps.
double tidyUpRoughSlotTolerance(WindowLayoutGap gap);

// Bounds that exist, have an area and lie at least half on the screen frame.
bool tidyUpIsOnScreen(const std::optional<Rect>& bounds, const Rect& screenFrame);
// Almost the whole screen (90 % of it, spanning it both ways) but not yet the available frame.
bool tidyUpNearlyFillsScreen(const Rect& frame, const WindowLayoutContext& context);

// Each rule takes the windows in collection order and gives each at most one candidate, in that
// order; windows mostly off the screen are left alone.

// `commonLayouts`, first half: windows that nearly fill the screen are maximized.
std::vector<TidyUpCandidate> tidyUpMaximizeCandidates(const std::vector<SelectedWindow>& windows,
                                                      const Rect& screenFrame, const WindowLayoutContext& context);
// `commonLayouts`, second half: windows roughly in a half or quarter snap to it exactly.
std::vector<TidyUpCandidate> tidyUpCommonLayoutCandidates(const std::vector<SelectedWindow>& windows,
                                                          const Rect& screenFrame, const WindowLayoutContext& context);
// `oversizedWindows`: windows larger than the available frame shrink into it, aspect kept.
std::vector<TidyUpCandidate> tidyUpOversizedCandidates(const std::vector<SelectedWindow>& windows,
                                                       const Rect& screenFrame, const WindowLayoutContext& context);
// `offscreenWindows`: windows reaching out of the available frame are moved back into it.
std::vector<TidyUpCandidate> tidyUpOffscreenCandidates(const std::vector<SelectedWindow>& windows,
                                                       const Rect& screenFrame, const WindowLayoutContext& context);
// The frame moved just far enough inward to clear the gap band at the screen's edge; none when it
// does not fit or need not move.
std::optional<Rect> tidyUpOuterGapFrame(const Rect& frame, const WindowLayoutContext& context);
// `outerScreenGaps`: free-floating windows (in no slot, not nearly full screen) clear the margin.
std::vector<TidyUpCandidate> tidyUpOuterScreenGapCandidates(const std::vector<SelectedWindow>& windows,
                                                            const Rect& screenFrame,
                                                            const WindowLayoutContext& context);

}  // namespace torvane
