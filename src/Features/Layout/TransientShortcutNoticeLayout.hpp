#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "OS/Screens.hpp"
#include "Platform/Notices/TransientShortcutNoticeContent.hpp"

namespace torvane {

// Where the transient notice's panel goes and how wide its capsule may be.
struct TransientShortcutNoticeLayout {
    // Screen space.
    Rect frame;
    double maximumWidth = 1;
    // The focused window's frame grown by 12 points, in panel coordinates (origin bottom left).
    std::optional<Rect> focusedWindowBorderRect;

    bool operator==(const TransientShortcutNoticeLayout&) const = default;
};

// The area a screen-less desktop is taken to have.
inline constexpr Rect transientNoticeFallbackArea{0, 0, 1200, 800};

// The visible frame of the screen for a rectangle: the first whose frame holds its centre, else
// the one it overlaps most (the earlier on a tie); the main screen's, or the fallback area, when
// there are no screens.
Rect transientNoticeVisibleFrame(const Rect& rect, const std::vector<os::Screen>& screens);

// The notice round a focused window: at least 696 points wide, 24 points from the visible frame's
// sides, from the window's bottom (never below the visible frame) to 12 points above its top.
TransientShortcutNoticeLayout transientNoticeFocusedWindowLayout(const Rect& windowFrame, const std::vector<os::Screen>& screens);

// The strip 108 points high, 36 points above the bottom of the pointer's screen (else the main one).
TransientShortcutNoticeLayout transientNoticeDefaultLayout(const std::vector<os::Screen>& screens, Point pointer);

// One piece of the notice's text: the title's words, or a highlight in the role's colour.
struct TransientShortcutNoticeTextRun {
    std::string text;
    bool isHighlight = false;

    bool operator==(const TransientShortcutNoticeTextRun&) const = default;
};

// The notice's text as drawn: a trailing layout shows the first highlight after the title; a
// placeholder layout fills each "%@" in turn and shows the first highlight left over after a space.
std::vector<TransientShortcutNoticeTextRun> transientNoticeTextRuns(const TransientShortcutNoticeContent& content);

// The notice as spoken: like the drawing, except that every highlight left over is appended.
std::string transientNoticeSpokenText(const TransientShortcutNoticeContent& content);

// The priority the notice is spoken with: high for a warning, medium otherwise.
int transientNoticeAnnouncementPriority(const TransientShortcutNoticeRole& role);

}  // namespace torvane
