#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

namespace torvane::testing {

// Serves the Qt event loop until `done` holds. The bound only keeps a broken test from hanging;
// tests assert what happened, never how long it took. A test that drives real programs through many
// steps may give a longer bound.
inline bool processEventsUntil(const std::function<bool()>& done, int boundMilliseconds = 10'000) {
    const QDeadlineTimer bound(boundMilliseconds);
    // Wakes the blocking wait now and then, so the bound is checked even when nothing happens.
    QTimer wakeUp;
    wakeUp.start(20);
    while (!done()) {
        if (bound.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace torvane::testing
