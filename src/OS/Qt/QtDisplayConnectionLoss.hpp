#pragma once

#include <QObject>
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "OS/Qt/XlibIOErrorGuard.hpp"

namespace torvane::os {

// Qt's xcb platform ends the process itself when its own connection to the X server breaks: it
// warns "The X11 connection broke (error N). Did the X11 server die?" and calls exit(1) at once,
// so no event loop runs after it and the objects on main's stack are never destroyed. That
// warning (or Xlib's "The X11 connection broke: I/O error (code 1)", also followed by exit(1)) is
// the last moment the program still runs, so this watches Qt's messages for it: each message goes
// on to the handler that was installed before, and after the first such warning `onLoss` is
// called (once) on the main thread, where the caller stops its services.
//
// Xlib's handler runs on whichever thread made the failing call (the scene graph's render thread
// draws through GLX), and exits as soon as the message returns. That thread hands `onLoss` to the
// main thread and waits for it, at most `mainThreadWait` (the main thread may itself be waiting
// for the render thread), so the services stop before the process ends. Before Xlib even gets
// to that message on another thread, `XlibIOErrorGuard` keeps it waiting for the main thread's
// own orderly exit, so two threads never run the process's exit handlers at once.
//
// One instance at a time; the previous message handler comes back when it goes.
class QtDisplayConnectionLoss {
public:
    explicit QtDisplayConnectionLoss(std::function<void()> onLoss,
                                     std::chrono::milliseconds mainThreadWait = std::chrono::seconds(2));
    ~QtDisplayConnectionLoss();
    QtDisplayConnectionLoss(const QtDisplayConnectionLoss&) = delete;
    QtDisplayConnectionLoss& operator=(const QtDisplayConnectionLoss&) = delete;

    // Whether a message of Qt's is the one that precedes its exit on a lost X server.
    static bool isConnectionLossMessage(QtMsgType type, const QString& message);

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);
    // On the main thread: `onLoss` once, then wakes a thread waiting for it.
    void reportOnMainThread();

    std::function<void()> onLoss_;
    std::chrono::milliseconds mainThreadWait_;
    // Lives on the main thread: a report handed over there is dropped once this instance is gone.
    QObject mainThreadContext_;
    QtMessageHandler previous_ = nullptr;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool reported_ = false;
    bool handled_ = false;
    XlibIOErrorGuard xlibIOErrors_;
};

}  // namespace torvane::os
