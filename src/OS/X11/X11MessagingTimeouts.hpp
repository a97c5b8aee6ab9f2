#pragma once

#include <chrono>
#include <map>

#include "OS/Accessibility.hpp"

namespace torvane::os {

// How long a call to an element of the X11 desktop waits for the window manager: the time-out the
// caller set for the element, else for its app, else a default. They go with the window or app
// they were set for.
class X11MessagingTimeouts {
public:
    // What a call waits when the caller set no time-out of its own.
    static constexpr float defaultSeconds = 2.0F;

    // Per element, 0 restoring the default, a negative one refused.
    AXError set(const AXElement& element, float seconds) { return recordMessagingTimeout(timeouts_, element, seconds); }
    std::chrono::steady_clock::time_point deadlineFor(const AXElement& element) const;
    void erase(const AXElement& element) { timeouts_.erase(element); }

private:
    std::map<AXElement, float> timeouts_;
};

}  // namespace torvane::os
