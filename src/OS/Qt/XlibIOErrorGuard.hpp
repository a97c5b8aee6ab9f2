#pragma once

#include <chrono>

namespace torvane::os {

// Qt's xcb platform draws through GLX on an Xlib display that shares its connection, from Qt
// Quick's render thread as well as from the main thread. When the X server goes away, Xlib's I/O
// error handler (Qt's own, which warns "The X11 connection broke: ..." and hands on to Xlib's
// default, which calls exit(1)) runs on whichever thread meets the broken connection. On the
// render thread that exit races the main thread, which meets the same loss, stops the program's
// services and calls exit(1) too: two threads running the process's exit handlers at once end it
// with a segmentation fault (or run the views' code while their statics are being destroyed).
//
// While a guard lives, an I/O error on any thread but the main one waits `grace` for the main
// thread to end the process in its orderly way, and only then goes on to the handler installed
// before (Qt's), as a last resort when the main thread never got there. On the main thread the
// handler before runs at once. One guard at a time; the handler before comes back when it goes.
class XlibIOErrorGuard {
public:
    explicit XlibIOErrorGuard(std::chrono::milliseconds grace = std::chrono::seconds(5));
    ~XlibIOErrorGuard();
    XlibIOErrorGuard(const XlibIOErrorGuard&) = delete;
    XlibIOErrorGuard& operator=(const XlibIOErrorGuard&) = delete;
};

}  // namespace torvane::os
