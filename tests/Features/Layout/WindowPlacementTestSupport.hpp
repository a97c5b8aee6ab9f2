#pragma once

#include <map>
#include <memory>
#include <string>

#include "Features/Layout/WindowFrameAnimator.hpp"
#include "Features/Layout/WindowFrameSettling.hpp"
#include "Features/Layout/WindowPlacementResult.hpp"
#include "Features/Layout/WorkspaceWindowTransactionResult.hpp"
#include "LayoutTestSupport.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"
#include "Platform/Accessibility/WindowProviderTestSupport.hpp"

namespace torvane {

inline void PrintTo(const WindowPlacementResult& result, std::ostream* out) {
    const auto optional = [out](const std::optional<Rect>& frame) {
        if (frame) {
            PrintTo(*frame, out);
        } else {
            *out << "none";
        }
    };
    *out << rawValue(result.status) << " requested ";
    PrintTo(result.requested, out);
    *out << " observed ";
    optional(result.observed);
    *out << " fallback ";
    optional(result.fallback);
    *out << (result.settled ? " settled" : " unsettled");
}

inline void PrintTo(const WorkspaceWindowTransactionStep& step, std::ostream* out) {
    *out << rawValue(step.role) << " " << step.windowID.text().substr(0, 8) << " attempts " << step.attemptCount
         << (step.succeeded ? " succeeded " : " failed ") << "observed ";
    if (step.observedFrame) {
        PrintTo(*step.observedFrame, out);
    } else {
        *out << "none";
    }
}

}  // namespace torvane

namespace torvane::testing {

// The primary display of the placement tests is 900 points high: a frame in screen space (y up)
// and the same frame in the window server's space (y down) are each other's flip at that height.
inline constexpr double placementDisplayHeight = 900;
inline Rect flipped(const Rect& frame) {
    return Rect(frame.minX(), placementDisplayHeight - frame.maxY(), frame.width(), frame.height());
}

// The window provider over a desktop of the test's own (one 1440 × 900 display first), every
// window discovered with its window-server number (which the placement log names) and selectable
// by title, and an animator and a settler on the manual clock.
class PlacementWorld : public WindowProviderWorld {
public:
    explicit PlacementWorld(const os::DesktopBuilder& builder) : WindowProviderWorld(builder) {
        build();
        for (const auto& described : desktop.description().apps) {
            if (!described.pid) continue;
            const RunningAppSnapshot owner = app(*described.pid);
            for (auto& window : provider->windows(owner, true, true)) {
                selectedWindows.emplace(window.title, SelectedWindow{window, owner});
            }
        }
        animator = std::make_unique<WindowFrameAnimator>(*provider, makeContinuousWindowFrameAnimationTiming(world.clock));
        desktop.clearJournal();
    }

    const SelectedWindow& selected(const std::string& title) const { return selectedWindows.at(title); }
    // Where the window stands now, in screen space.
    Rect frame(const std::string& title) const { return flipped(desktop.windowFrame(window(title))); }
    // The position and size writes the window took or refused since the journal was last cleared.
    int frameWrites(const std::string& title) const {
        int count = 0;
        for (const auto& event : desktop.journal(os::DesktopEventKind::frameWritten)) {
            if (event.window == window(title)) ++count;
        }
        return count;
    }

    TaskContext context{world.executor, world.clock};
    ContinuousWindowFrameSettler settler;
    std::unique_ptr<WindowFrameAnimator> animator;
    std::map<std::string, SelectedWindow> selectedWindows;
};

}  // namespace torvane::testing
