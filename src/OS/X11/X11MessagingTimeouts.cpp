/*
 * Finds the time-out stored for an element, or failing that for its app's element, and adds it to
 * the steady clock's present time, so that a change of the wall clock cannot move a deadline.
 */
#include "OS/X11/X11MessagingTimeouts.hpp"

namespace torvane::os {

std::chrono::steady_clock::time_point X11MessagingTimeouts::deadlineFor(const AXElement& element) const {
    float seconds = defaultSeconds;
    if (const auto found = timeouts_.find(element); found != timeouts_.end()) {
        seconds = found->second;
    } else if (const auto app = timeouts_.find(AXElement::application(element.pid)); app != timeouts_.end()) {
        seconds = app->second;
    }
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(seconds));
}

}  // namespace torvane::os
