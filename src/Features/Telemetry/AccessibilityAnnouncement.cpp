/*
 * The trimmed form only tests for blankness; the announcer receives the caller's untrimmed text,
 * moved out of the parameter.
 */
#include "Features/Telemetry/AccessibilityAnnouncement.hpp"

#include "Foundation/Text.hpp"
#include "OS/AccessibilityAnnouncer.hpp"

namespace torvane {

void postAccessibilityAnnouncement(os::AccessibilityAnnouncer& announcer, std::string text, int priority) {
    if (!trimmedNonEmpty(text)) return;
    announcer.announce(std::move(text), priority);
}

}  // namespace torvane
