#include "OS/RecordingAccessibilityAnnouncer.hpp"

#include "Foundation/BoundedRecords.hpp"

namespace torvane::os {

// The program runs with this announcer, so it keeps only the newest announcements.
void RecordingAccessibilityAnnouncer::announce(std::string text, int priority) {
    std::lock_guard lock(mutex_);
    appendBounded(announcements_, Announcement{std::move(text), priority});
}

std::vector<RecordingAccessibilityAnnouncer::Announcement> RecordingAccessibilityAnnouncer::announcements() const {
    std::lock_guard lock(mutex_);
    return announcements_;
}

void RecordingAccessibilityAnnouncer::clear() {
    std::lock_guard lock(mutex_);
    announcements_.clear();
}

}  // namespace torvane::os
