#pragma once

#include <functional>
#include <string>
#include <vector>

#include "OS/Panel.hpp"

namespace torvane::os {

// A panel that only remembers: its frame, alpha, visibility and the fades asked of it, whose
// completions a test runs when it chooses (`finishFade`).
class RecordingPanel final : public Panel {
public:
    explicit RecordingPanel(Rect frame) : frame_(frame) {}

    Rect frame() const override { return frame_; }
    void setFrame(const Rect& frame) override {
        frame_ = frame;
        ++frameWrites_;
    }
    double alpha() const override { return alpha_; }
    void setAlpha(double alpha) override { alpha_ = alpha; }
    void orderFront() override {
        if (!closed_) visible_ = true;
    }
    bool isVisible() const override { return visible_; }
    void close() override {
        closed_ = true;
        visible_ = false;
    }
    void fadeOutContent(double seconds, std::function<void()> completion) override {
        fadeDurations_.push_back(seconds);
        pendingFade_ = std::move(completion);
    }

    bool isClosed() const { return closed_; }
    // How often the frame was written after the panel was made.
    int frameWrites() const { return frameWrites_; }
    const std::vector<double>& fadeDurations() const { return fadeDurations_; }
    // Ends the pending fade: its completion runs now.
    void finishFade() {
        if (auto completion = std::exchange(pendingFade_, nullptr)) completion();
    }

private:
    Rect frame_;
    double alpha_ = 1;
    bool visible_ = false;
    bool closed_ = false;
    int frameWrites_ = 0;
    std::vector<double> fadeDurations_;
    std::function<void()> pendingFade_;
};

}  // namespace torvane::os
