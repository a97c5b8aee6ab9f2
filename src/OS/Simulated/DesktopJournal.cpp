/*
 * Keeps the simulated desktop's events in order and turns them into text. Events enter through
 * append, which holds the list to a bounded length, and are read back whole or filtered by kind.
 * For text, the stream operator goes through describe, which in turn takes the kind's name from
 * rawValue, so printed events and described ones read the same.
 */
#include "OS/Simulated/DesktopJournal.hpp"

#include <algorithm>
#include <ostream>

#include <fmt/format.h>

#include "Foundation/BoundedRecords.hpp"

namespace torvane::os {

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// out a new kind without a name. The return after it serves values outside the enumeration.
std::string_view rawValue(DesktopEventKind kind) {
    switch (kind) {
    case DesktopEventKind::launchRequested: return "launchRequested";
    case DesktopEventKind::launched: return "launched";
    case DesktopEventKind::launchFailed: return "launchFailed";
    case DesktopEventKind::terminated: return "terminated";
    case DesktopEventKind::activationRequested: return "activationRequested";
    case DesktopEventKind::activationRefused: return "activationRefused";
    case DesktopEventKind::activated: return "activated";
    case DesktopEventKind::yieldedActivation: return "yieldedActivation";
    case DesktopEventKind::unhidden: return "unhidden";
    case DesktopEventKind::hidden: return "hidden";
    case DesktopEventKind::focusedWindowChanged: return "focusedWindowChanged";
    case DesktopEventKind::mainWindowChanged: return "mainWindowChanged";
    case DesktopEventKind::windowRaised: return "windowRaised";
    case DesktopEventKind::windowMinimized: return "windowMinimized";
    case DesktopEventKind::windowUnminimized: return "windowUnminimized";
    case DesktopEventKind::frameWritten: return "frameWritten";
    case DesktopEventKind::attributeWritten: return "attributeWritten";
    case DesktopEventKind::actionPerformed: return "actionPerformed";
    case DesktopEventKind::accessibilityTimedOut: return "accessibilityTimedOut";
    case DesktopEventKind::spaceChanged: return "spaceChanged";
    case DesktopEventKind::frontProcessRequested: return "frontProcessRequested";
    case DesktopEventKind::eventRecordPosted: return "eventRecordPosted";
    case DesktopEventKind::applicationOpened: return "applicationOpened";
    case DesktopEventKind::windowOpened: return "windowOpened";
    case DesktopEventKind::urlsOpened: return "urlsOpened";
    case DesktopEventKind::urlOpened: return "urlOpened";
    case DesktopEventKind::openFailed: return "openFailed";
    case DesktopEventKind::permissionPrompted: return "permissionPrompted";
    case DesktopEventKind::attributeRead: return "attributeRead";
    case DesktopEventKind::activationPolicyChanged: return "activationPolicyChanged";
    case DesktopEventKind::windowMovedBack: return "windowMovedBack";
    }
    return "unknown";
}

// An absent window and an empty detail leave no trace, not even a space: an activation of pid 501
// with neither gives "activated pid=501".
std::string describe(const DesktopEvent& event) {
    std::string text = fmt::format("{} pid={}", rawValue(event.kind), event.pid);
    if (event.window) text += fmt::format(" window={}", *event.window);
    if (!event.detail.empty()) text += " " + event.detail;
    return text;
}

std::ostream& operator<<(std::ostream& stream, const DesktopEvent& event) { return stream << describe(event); }

// Adding can move the vector's storage or drop old records, so references to single events must
// not be held across an append.
void DesktopJournal::append(DesktopEvent event) { appendBounded(events_, std::move(event)); }

// Returns copies in journal order. Unlike the reference the other overload gives, the result stays
// as it is through later appends and clear.
std::vector<DesktopEvent> DesktopJournal::events(DesktopEventKind kind) const {
    std::vector<DesktopEvent> result;
    std::ranges::copy_if(events_, std::back_inserter(result), [&](const auto& event) { return event.kind == kind; });
    return result;
}

}  // namespace torvane::os
