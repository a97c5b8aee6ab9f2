#pragma once

#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace torvane::os {

// Turns the termination signals (SIGTERM, SIGINT) into a call on the main thread, so the program
// can quit its event loop and stop its services as it does for Quit from the menu. The signal
// handler only writes the signal number to a pipe (the one thing a handler may safely do); the
// main thread reads it through Qt's event loop. A second signal of the same kind that arrives
// before the first was handled ends the process at once, so a stuck program can still be stopped.
//
// One instance at a time; build it on the main thread after the application object. The previous
// handlers come back when it goes.
class QtTerminationSignals {
public:
    explicit QtTerminationSignals(std::function<void(int signalNumber)> onSignal,
                                  std::vector<int> signalNumbers = defaultSignals());
    ~QtTerminationSignals();
    QtTerminationSignals(const QtTerminationSignals&) = delete;
    QtTerminationSignals& operator=(const QtTerminationSignals&) = delete;

    static std::vector<int> defaultSignals();

private:
    struct Installed;

    void readPendingSignals();

    std::function<void(int)> onSignal_;
    std::unique_ptr<Installed> installed_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace torvane::os
