#pragma once

#include <string>

namespace torvane {

namespace os {
class AccessibilityAnnouncer;
}

// Speaks a state change the user may not see. A blank text announces nothing; any other text is
// announced exactly as given. Settings pages pass the medium priority (50), on-screen panels the
// low priority (10).
void postAccessibilityAnnouncement(os::AccessibilityAnnouncer& announcer, std::string text, int priority);

}  // namespace torvane
