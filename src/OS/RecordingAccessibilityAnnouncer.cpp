#include "OS/RecordingAccessibilityAnnouncer.hpp"

namespace torvane::os {

void RecordingAccessibilityAnnouncer::announce(std::string text, int priority) {
    std::lock_guard lock(mutex_);
    announcements_.push_back({std::move(text), priority});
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
