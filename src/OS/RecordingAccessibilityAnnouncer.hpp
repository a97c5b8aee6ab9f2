#pragma once

#include <mutex>
#include <vector>

#include "OS/AccessibilityAnnouncer.hpp"

namespace torvane::os {

// Keeps every announcement it would have spoken. Used by tests, and by the program on Linux until
// a screen-reader backend exists.
class RecordingAccessibilityAnnouncer final : public AccessibilityAnnouncer {
public:
    struct Announcement {
        std::string text;
        int priority = 0;

        bool operator==(const Announcement&) const = default;
    };

    void announce(std::string text, int priority) override;

    std::vector<Announcement> announcements() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Announcement> announcements_;
};

}  // namespace torvane::os
