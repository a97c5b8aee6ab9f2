#pragma once

#include <functional>

#include "Foundation/Subscription.hpp"

namespace torvane::os {

// Whether a compositing manager blends the windows of the screen the program draws on. With one, a
// window of the program's own may be partly transparent and what lies below shows through it.
// Without one nothing blends: a window whose look depends on its transparency shows black, or what
// lay beneath it when it was mapped, so the program's panels are then drawn opaque and only as
// large as what they show. Managers start and stop at any time. Main thread.
class Compositing {
public:
    virtual ~Compositing() = default;

    // True while a compositing manager runs.
    virtual bool isCompositing() const = 0;
    // Called on the main thread with the new answer after a manager started or stopped.
    virtual Subscription observeCompositing(std::function<void(bool)> handler) = 0;
};

}  // namespace torvane::os
