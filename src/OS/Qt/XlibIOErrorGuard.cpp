#include "OS/Qt/XlibIOErrorGuard.hpp"

#include <X11/Xlib.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace torvane::os {

namespace {

// Xlib's handler is a plain function, called on any thread: it finds its state here.
std::atomic<bool> guardInstalled{false};
std::atomic<XIOErrorHandler> handlerBefore{nullptr};
std::atomic<long long> graceMilliseconds{0};
std::thread::id mainThread;

int handleXlibIOError(Display* display) {
    if (std::this_thread::get_id() != mainThread) {
        // The main thread meets the same broken connection and ends the process itself; this
        // thread must not run the exit handlers under it.
        std::this_thread::sleep_for(std::chrono::milliseconds(graceMilliseconds.load()));
    }
    const XIOErrorHandler before = handlerBefore.load();
    // Returning from here makes Xlib call exit(1) itself.
    return before != nullptr ? before(display) : 0;
}

}  // namespace

XlibIOErrorGuard::XlibIOErrorGuard(std::chrono::milliseconds grace) {
    if (guardInstalled.exchange(true)) throw std::logic_error("Only one XlibIOErrorGuard may exist at a time.");
    mainThread = std::this_thread::get_id();
    graceMilliseconds.store(grace.count());
    handlerBefore.store(XSetIOErrorHandler(&handleXlibIOError));
}

XlibIOErrorGuard::~XlibIOErrorGuard() {
    XSetIOErrorHandler(handlerBefore.load());
    guardInstalled.store(false);
}

}  // namespace torvane::os
