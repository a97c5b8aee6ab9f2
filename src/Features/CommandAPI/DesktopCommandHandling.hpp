#pragma once

#include "Features/CommandAPI/TorvaneCommandPayloads.hpp"
#include "Features/CommandAPI/TorvaneCommandResponse.hpp"

namespace torvane {

// The simulated desktop as the command router reaches it, so that a person or a script can plug
// and unplug screens of the desktop the program runs on. Only a program on the simulated desktop
// has one: a real desktop's screens are the user's. Main thread; answers every command, never throws.
class DesktopCommandHandling {
public:
    virtual ~DesktopCommandHandling() = default;
    virtual TorvaneCommandResponse handle(const TorvaneDesktopCommand& command) = 0;
};

}  // namespace torvane
