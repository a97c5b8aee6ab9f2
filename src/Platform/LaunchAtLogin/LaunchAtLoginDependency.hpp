#pragma once

#include <functional>

#include "OS/LoginItemService.hpp"

namespace torvane {

// The two login-item operations launch at login uses, replaceable so that previews and tests can
// use the inert table. Main thread.
struct LaunchAtLoginDependency {
    // The registration as the system reports it now.
    std::function<os::LoginItemStatus()> status;
    // Registers (true) or unregisters (false) the program; throws the system's error when refused.
    std::function<void(bool enabled)> setEnabled;

    // Over the program's login item, which must outlive the table.
    static LaunchAtLoginDependency live(os::LoginItemService& service);
    // Never registered; changes do nothing.
    static LaunchAtLoginDependency inert();
};

}  // namespace torvane
