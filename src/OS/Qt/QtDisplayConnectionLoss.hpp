#pragma once

#include <QtGlobal>

#include <functional>

#include "OS/Qt/XlibIOErrorGuard.hpp"

namespace torvane::os {

// Qt's xcb platform ends the process itself when its own connection to the X server breaks: it
// warns "The X11 connection broke (error N). Did the X11 server die?" and calls exit(1) at once,
// so no event loop runs after it and the objects on main's stack are never destroyed. That
// warning (or Xlib's "The X11 connection broke: I/O error (code 1)", also followed by exit(1)) is
// the last moment the program still runs, so this watches Qt's messages for it: each message goes
// on to the handler that was installed before, and after the first such warning on the main
// thread `onLoss` is called (once), where the caller stops its services. Meanwhile Xlib's I/O
// error on another thread (Qt Quick's render thread) waits for that orderly end instead of
// racing it with an exit of its own (`XlibIOErrorGuard`).
//
// One instance at a time; the previous message handler comes back when it goes.
class QtDisplayConnectionLoss {
public:
    explicit QtDisplayConnectionLoss(std::function<void()> onLoss);
    ~QtDisplayConnectionLoss();
    QtDisplayConnectionLoss(const QtDisplayConnectionLoss&) = delete;
    QtDisplayConnectionLoss& operator=(const QtDisplayConnectionLoss&) = delete;

    // Whether a message of Qt's is the one that precedes its exit on a lost X server.
    static bool isConnectionLossMessage(QtMsgType type, const QString& message);

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

    std::function<void()> onLoss_;
    QtMessageHandler previous_ = nullptr;
    bool reported_ = false;
    XlibIOErrorGuard xlibIOErrors_;
};

}  // namespace torvane::os
