/*
 * Forwards the program's questions about itself to the desktop's options and app records, and
 * activates it as an app of that desktop.
 */
#include "OS/X11/X11CurrentApplication.hpp"

#include "OS/X11/X11Desktop.hpp"

namespace torvane::os {

ProcessID X11CurrentApplication::processIdentifier() const { return desktop_.options_.ownProcess; }

ActivationPolicy X11CurrentApplication::activationPolicy() const { return desktop_.apps_.ownPolicy(); }

bool X11CurrentApplication::setActivationPolicy(ActivationPolicy policy) {
    desktop_.apps_.setOwnPolicy(policy);
    return true;
}

void X11CurrentApplication::activate() {
    const auto pid = desktop_.options_.ownProcess;
    // Takes in events already read, so the lookup below doesn't miss a window whose event is still
    // queued.
    desktop_.catchUp();
    if (!desktop_.apps_.findApp(pid)) return;
    // `false` leaves `allWindows` off; a failure or time-out goes unreported.
    static_cast<void>(desktop_.activateApp(pid, false, desktop_.messagingTimeouts_.deadlineFor(AXElement::application(pid))));
}

}  // namespace torvane::os
