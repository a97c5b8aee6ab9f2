/*
 * Works out where a transient notice goes, what it draws and what it says, in free functions that
 * keep no state between calls. The focused-window layout first picks a visible frame and then fits
 * the panel to it; the default layout looks for the pointer's screen instead. Drawing and speech
 * start from the same title and highlights but walk them separately, so a change to how
 * placeholders are filled has to be made in both.
 */
#include "Features/Layout/TransientShortcutNoticeLayout.hpp"

#include <algorithm>

#include "Features/Layout/LayoutRectGeometry.hpp"
#include "OS/AccessibilityAnnouncer.hpp"

namespace torvane {

namespace {

constexpr std::string_view placeholder = "%@";

}  // namespace

Rect transientNoticeVisibleFrame(const Rect& rect, const std::vector<os::Screen>& screens) {
    if (screens.empty()) return transientNoticeFallbackArea;
    const Point centre{rect.midX(), rect.midY()};
    for (const auto& screen : screens) {
        if (screen.frame.contains(centre)) return screen.visibleFrame;
    }
    const os::Screen* best = &screens.front();
    // Starts below zero so that an overlap of 0 still counts; the strict comparison then keeps the
    // earlier screen on a tie.
    double bestArea = -1;
    for (const auto& screen : screens) {
        const double overlap = area(screen.frame.intersection(rect));
        if (overlap > bestArea) {
            bestArea = overlap;
            best = &screen;
        }
    }
    return best->visibleFrame;
}

TransientShortcutNoticeLayout transientNoticeFocusedWindowLayout(const Rect& windowFrame, const std::vector<os::Screen>& screens) {
    const Rect visible = transientNoticeVisibleFrame(windowFrame, screens);
    const Rect border(windowFrame.minX() - 12, windowFrame.minY() - 12, windowFrame.width() + 24, windowFrame.height() + 24);
    // A window of 400 by 300 at (100, 100) on a visible frame of 1440 by 900 at the origin has a
    // border of 424 by 324 at (88, 88). The width becomes 696, x rises from -48 to 24, the capsule
    // may be 640 wide, and the border sits at (64, 0) in the panel.
    const double width = std::min(std::max(border.width(), 696.0), std::max(visible.width() - 48, 1.0));
    // Raised to the left margin first, then lowered to the right one: on a visible frame too
    // narrow for both margins the right one wins, where a two-sided clamp would be undefined.
    double x = windowFrame.midX() - width / 2;
    x = std::max(x, visible.minX() + 24);
    x = std::min(x, visible.maxX() - 24 - width);
    // When the border reaches below the visible frame, its y in panel coordinates turns negative:
    // with the frame's bottom at 80 and the border's at 38, it is -42.
    const double y = std::max(visible.minY(), border.minY());
    const double height = std::max(border.maxY() - y, 1.0);
    return {.frame = Rect(x, y, width, height),
            .maximumWidth = std::max(std::min(width - 56, 640.0), 1.0),
            .focusedWindowBorderRect = Rect(border.minX() - x, border.minY() - y, border.width(), border.height())};
}

TransientShortcutNoticeLayout transientNoticeDefaultLayout(const std::vector<os::Screen>& screens, Point pointer) {
    Rect visible = transientNoticeFallbackArea;
    if (!screens.empty()) {
        const auto under = std::find_if(screens.begin(), screens.end(), [&](const auto& screen) { return screen.frame.contains(pointer); });
        visible = (under != screens.end() ? *under : screens.front()).visibleFrame;
    }
    return {.frame = Rect(visible.minX(), visible.minY() + 36, visible.width(), 108),
            .maximumWidth = std::max(visible.width() - 56, 1.0),
            .focusedWindowBorderRect = std::nullopt};
}

std::vector<TransientShortcutNoticeTextRun> transientNoticeTextRuns(const TransientShortcutNoticeContent& content) {
    std::vector<TransientShortcutNoticeTextRun> runs;
    const auto title = [&](std::string text) {
        // Empty pieces are dropped, so a title that starts or ends with a placeholder makes no
        // blank run.
        if (!text.empty()) runs.push_back({std::move(text), false});
    };
    if (content.highlights.empty()) {
        title(content.title);
        return runs;
    }
    if (content.highlightLayout == TransientShortcutNoticeHighlightLayout::trailing) {
        title(content.title + " ");
        runs.push_back({content.highlights.front(), true});
        return runs;
    }
    // "Press %@ then %@" with A and B gives "Press ", A, " then ", B. A third highlight C adds " "
    // and C, and a fourth is not drawn. With A alone the last run is " then %@", its placeholder
    // left as text.
    std::string_view rest = content.title;
    for (const auto& highlight : content.highlights) {
        const auto at = rest.find(placeholder);
        if (at == std::string_view::npos) {
            title(std::string(rest) + " ");
            runs.push_back({highlight, true});
            return runs;
        }
        title(std::string(rest.substr(0, at)));
        runs.push_back({highlight, true});
        rest.remove_prefix(at + placeholder.size());
    }
    title(std::string(rest));
    return runs;
}

std::string transientNoticeSpokenText(const TransientShortcutNoticeContent& content) {
    if (content.highlights.empty()) return content.title;
    if (content.highlightLayout == TransientShortcutNoticeHighlightLayout::trailing) {
        return content.title + " " + content.highlights.front();
    }
    std::string text = content.title;
    for (const auto& highlight : content.highlights) {
        const auto at = text.find(placeholder);
        if (at == std::string::npos) {
            // No early return here, unlike the drawing: "Press %@" with A, B and C is spoken as
            // "Press A B C" but drawn only up to B.
            text += " " + highlight;
        } else {
            text.replace(at, placeholder.size(), highlight);
        }
    }
    return text;
}

int transientNoticeAnnouncementPriority(const TransientShortcutNoticeRole& role) {
    return role.kind == TransientShortcutNoticeRole::Kind::warning ? os::announcementPriority::high
                                                                   : os::announcementPriority::medium;
}

}  // namespace torvane
