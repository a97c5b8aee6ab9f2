/*
 * Simulates windows that take a written frame late, limit its size or put themselves back. A write
 * either commits at once or leaves a pending frame with a due time, and may first save the frame
 * to return to. Reading works out the frame shown now without changing anything; settling brings
 * the record in line with it. Each path ends in the commit, which announces the change and picks
 * the Space.
 */
#include "OS/Simulated/SimulatedWindowFrames.hpp"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "OS/Simulated/SimulatedDesktopRecords.hpp"

namespace torvane::os {

// The saved frame comes first, so a window that will move back never shows the written one. A
// pending frame counts from its due time even before it is committed.
Rect SimulatedWindowFrames::currentFrame(const SimulatedWindow& window) const {
    if (window.frameBeforeWrites) return *window.frameBeforeWrites;
    if (window.pendingFrame && clock_.now() >= window.pendingDue) return *window.pendingFrame;
    return window.state.frame;
}

void SimulatedWindowFrames::settle(SimulatedWindow& window) {
    // The app moves the window back before anyone sees where it was put.
    if (window.frameBeforeWrites) {
        const Rect back = *window.frameBeforeWrites;
        window.frameBeforeWrites.reset();
        // A pending frame left here would land later and undo the move back.
        window.pendingFrame.reset();
        records_.windowsWithPendingFrames().erase(window.number);
        // One turn covers all writes since the last settling: size, position and size again use up
        // one, not three.
        --window.state.movesBack;
        commit(window, back);
        records_.record(DesktopEventKind::windowMovedBack, window.owner, window.number,
                        fmt::format("frame({:g}, {:g}, {:g}, {:g})", back.origin.x, back.origin.y, back.size.width,
                                    back.size.height));
        return;
    }
    commitDuePendingFrame(window);
}

void SimulatedWindowFrames::settlePending() {
    auto& pendingWindows = records_.windowsWithPendingFrames();
    // Copied because settling erases entries from the set being walked.
    const std::vector<WindowID> pending(pendingWindows.begin(), pendingWindows.end());
    for (const auto number : pending) settle(records_.window(number));
}

void SimulatedWindowFrames::commitDuePendingFrame(SimulatedWindow& window) {
    if (!window.pendingFrame || clock_.now() < window.pendingDue) return;
    const Rect frame = *window.pendingFrame;
    window.pendingFrame.reset();
    records_.windowsWithPendingFrames().erase(window.number);
    commit(window, frame);
}

void SimulatedWindowFrames::write(SimulatedWindow& window, std::optional<Point> origin, std::optional<Size> size) {
    // The writes of one frame (size, position, size) are moved back together, at the next read.
    commitDuePendingFrame(window);
    // Only the first write saves the frame, so later ones do not replace it with a half-written
    // one.
    if (window.state.movesBack > 0 && !window.frameBeforeWrites) window.frameBeforeWrites = window.state.frame;
    // Builds on the pending frame, so a size written after a position keeps that position.
    Rect frame = window.pendingFrame.value_or(window.state.frame);
    if (origin) frame.origin = *origin;
    if (size) {
        Size clamped = *size;
        if (const auto& minimum = window.state.minimumSize) {
            clamped.width = std::max(clamped.width, minimum->width);
            clamped.height = std::max(clamped.height, minimum->height);
        }
        // Applied after the minimum, so the maximum wins if they conflict.
        if (const auto& maximum = window.state.maximumSize) {
            clamped.width = std::min(clamped.width, maximum->width);
            clamped.height = std::min(clamped.height, maximum->height);
        }
        frame.size = clamped;
    }
    if (window.state.settleMilliseconds > 0) {
        window.pendingFrame = frame;
        // Each write starts the delay anew: with 200 ms, writes at 0 and 50 are due at 250.
        window.pendingDue = clock_.now() + std::chrono::milliseconds(window.state.settleMilliseconds);
        records_.windowsWithPendingFrames().insert(window.number);
        return;
    }
    commit(window, frame);
}

void SimulatedWindowFrames::commit(SimulatedWindow& window, const Rect& frame) {
    window.state.frame = frame;
    ++window.listedVersion;
    records_.changes().windowListChanged();
    records_.changes().ownerWindowsChanged(window.owner);
    if (window.state.allSpaces || !window.state.space) return;
    // A window moved onto another display joins the Space that display shows.
    const auto* target = records_.displayAt(Point{frame.midX(), frame.midY()});
    const auto* current = records_.displayOfSpace(*window.state.space);
    // The window's centre decides: at x 1000 and 1000 wide, it belongs to a display starting at
    // 1440. A centre outside every display, or on the same one, leaves the Space alone.
    if (target && target != current) window.state.space = target->currentSpace;
}

// Takes effect at once, without delay, size limits or moving back, and drops writes still under
// way.
void SimulatedWindowFrames::setWindowFrame(WindowID number, const Rect& frame) {
    auto& window = records_.window(number);
    window.pendingFrame.reset();
    records_.windowsWithPendingFrames().erase(number);
    window.frameBeforeWrites.reset();
    commit(window, frame);
}

// Checked at the next write; the present frame is not resized.
void SimulatedWindowFrames::setWindowSizeLimits(WindowID number, std::optional<Size> minimum, std::optional<Size> maximum) {
    auto& state = records_.window(number).state;
    state.minimumSize = minimum;
    state.maximumSize = maximum;
}

void SimulatedWindowFrames::setWindowRefusesFrameWrites(WindowID number, bool refuses) {
    records_.window(number).state.refusesFrameWrites = refuses;
}

void SimulatedWindowFrames::setWindowSettleDelay(WindowID number, Duration delay) {
    // Cut to whole milliseconds, so a shorter delay becomes 0 and writes commit at once.
    records_.window(number).state.settleMilliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(delay).count();
}

void SimulatedWindowFrames::setWindowMovesBack(WindowID number, std::int64_t times) {
    records_.window(number).state.movesBack = std::max<std::int64_t>(times, 0);
}

void SimulatedWindowFrames::setWindowRefusesMinimizing(WindowID number, bool refuses) {
    records_.window(number).state.refusesMinimizing = refuses;
}

}  // namespace torvane::os
