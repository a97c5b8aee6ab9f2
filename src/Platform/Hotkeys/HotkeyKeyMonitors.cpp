/*
 * Routes both key monitors into one shared handler, owned here and only borrowed by the callbacks.
 */
#include "Platform/Hotkeys/HotkeyKeyMonitors.hpp"

namespace torvane {

void HotkeyKeyMonitors::install(Handler handler) {
    // Without this, a second install would overwrite the tokens needed to remove the first pair.
    remove();
    handler_ = std::make_shared<Handler>(std::move(handler));
    const std::weak_ptr<Handler> weakHandler = handler_;
    local_ = monitors_.addLocalMonitor(os::keyboardEventMask,
                                       [weakHandler](const os::KeyEvent& event) -> std::optional<os::KeyEvent> {
                                           // The lock keeps the handler alive for the whole call,
                                           // even if it removes the monitors itself.
                                           const auto handler = weakHandler.lock();
                                           if (!handler) return event;
                                           return (*handler)(event);
                                       });
    global_ = monitors_.addGlobalMonitor(os::keyboardEventMask, [weakHandler](const os::KeyEvent& event) {
        if (const auto handler = weakHandler.lock()) (void)(*handler)(event);
    });
}

void HotkeyKeyMonitors::remove() {
    if (local_) monitors_.removeMonitor(*local_);
    if (global_) monitors_.removeMonitor(*global_);
    local_.reset();
    global_.reset();
    handler_.reset();
}

}  // namespace torvane
