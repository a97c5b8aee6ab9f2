#pragma once

#include <functional>
#include <utility>

#include "Foundation/Geometry.hpp"

namespace torvane {

// What app switching asks of Quick Layout: where overlay notices go. Main thread.
class QuickLayoutCoordinating {
public:
    virtual ~QuickLayoutCoordinating() = default;
    // The frame overlay notices are placed against (screen space): the screen of an open Quick
    // Layout or Layout Creator overlay, else the main screen's visible frame.
    virtual Rect noticeReferenceFrame() = 0;
};

// Stands in until Quick Layout exists, and in tests: no overlay is ever open, so notices go
// against the frame `mainScreenVisibleFrame` gives.
class RecordingQuickLayoutCoordinator final : public QuickLayoutCoordinating {
public:
    explicit RecordingQuickLayoutCoordinator(std::function<Rect()> mainScreenVisibleFrame)
        : mainScreenVisibleFrame_(std::move(mainScreenVisibleFrame)) {}

    Rect noticeReferenceFrame() override {
        ++noticeReferenceFrameReads_;
        return mainScreenVisibleFrame_ ? mainScreenVisibleFrame_() : Rect{};
    }

    int noticeReferenceFrameReads() const { return noticeReferenceFrameReads_; }

private:
    std::function<Rect()> mainScreenVisibleFrame_;
    int noticeReferenceFrameReads_ = 0;
};

}  // namespace torvane
