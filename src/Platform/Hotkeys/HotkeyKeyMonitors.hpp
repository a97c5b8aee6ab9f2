#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "OS/EventMonitors.hpp"

namespace torvane {

// The local and global key monitors of the hot-key engine, which see the keys the system's hot
// keys do not take (a chord with a modifier more, key ups, modifier changes). Both hand every
// event to one handler; the global monitor cannot consume, so what it answers is dropped. The
// monitors' callbacks hold the handler only weakly: once the monitors are removed, an event on its
// way finds none. Main thread.
class HotkeyKeyMonitors {
public:
    // The event to pass on, or none to consume it.
    using Handler = std::function<std::optional<os::KeyEvent>(const os::KeyEvent&)>;

    explicit HotkeyKeyMonitors(os::EventMonitorService& monitors) : monitors_(monitors) {}
    ~HotkeyKeyMonitors() { remove(); }
    HotkeyKeyMonitors(const HotkeyKeyMonitors&) = delete;
    HotkeyKeyMonitors& operator=(const HotkeyKeyMonitors&) = delete;

    void install(Handler handler);
    void remove();
    bool isInstalled() const { return local_.has_value() || global_.has_value(); }

private:
    os::EventMonitorService& monitors_;
    std::optional<os::EventMonitorToken> local_;
    std::optional<os::EventMonitorToken> global_;
    std::shared_ptr<Handler> handler_;
};

}  // namespace torvane
