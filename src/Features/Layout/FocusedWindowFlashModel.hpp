#pragma once

#include <functional>

#include "Features/Layout/FocusedWindowFlashPresenting.hpp"
#include "Foundation/Signal.hpp"

namespace torvane {

// One flash's border: its style and whether it is shown. The view fades it in (ease-out, 0.08 s)
// when it turns visible and out (ease-in, 0.22 s) when it turns hidden. Main thread.
class FocusedWindowFlashModel {
public:
    explicit FocusedWindowFlashModel(FocusedWindowFlashStyle style) : style_(style) {}

    FocusedWindowFlashStyle style() const { return style_; }
    bool isVisible() const { return isVisible_; }
    void setVisible(bool visible) {
        if (visible == isVisible_) return;
        isVisible_ = visible;
        changed_.emit();
    }
    Subscription observe(std::function<void()> handler) { return changed_.subscribe([h = std::move(handler)] { h(); }); }

private:
    FocusedWindowFlashStyle style_;
    bool isVisible_ = false;
    Signal<> changed_;
};

}  // namespace torvane
