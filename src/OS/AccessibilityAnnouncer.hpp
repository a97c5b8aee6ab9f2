#pragma once

#include <string>

namespace torvane::os {

// Announcement priorities of the platform's assistive technologies.
namespace announcementPriority {
inline constexpr int low = 10;
inline constexpr int medium = 50;
inline constexpr int high = 90;
}  // namespace announcementPriority

// Speaks a text through the assistive technologies (a screen reader), exactly as given. May be
// called from any thread. Leaving out blank texts is the caller's rule, not the announcer's.
class AccessibilityAnnouncer {
public:
    virtual ~AccessibilityAnnouncer() = default;
    virtual void announce(std::string text, int priority) = 0;
};

}  // namespace torvane::os
