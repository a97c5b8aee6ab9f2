#pragma once

#include <stdexcept>
#include <string>

#include "OS/HotKeys.hpp"

namespace torvane {

// The system refused to register a global shortcut.
class HotkeyError : public std::runtime_error {
public:
    enum class Kind { registrationFailed };

    // "Could not register <action id>. The desktop returned <status>."
    static HotkeyError registrationFailed(std::string actionID, os::OSStatus status);

    Kind kind() const { return kind_; }
    const std::string& actionID() const { return actionID_; }
    os::OSStatus status() const { return status_; }

private:
    HotkeyError(Kind kind, std::string description, std::string actionID, os::OSStatus status);

    Kind kind_;
    std::string actionID_;
    os::OSStatus status_;
};

}  // namespace torvane
