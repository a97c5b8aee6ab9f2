#pragma once

#include <functional>
#include <memory>

namespace torvane {

// Holds the animation-suppression leases opened for one frame animation. Its holder calls
// `restoration` once when it is done writing frames, and then clears it.
class WindowAnimationSuppression {
public:
    explicit WindowAnimationSuppression(std::function<void()> restoration) : restoration(std::move(restoration)) {}

    std::function<void()> restoration;
};

}  // namespace torvane
