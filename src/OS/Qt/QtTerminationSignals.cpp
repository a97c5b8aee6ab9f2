#include "OS/Qt/QtTerminationSignals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

namespace torvane::os {

namespace {

// Written by the main thread while no handler is installed; read by the handler. Plain ints are
// what a handler may touch.
volatile sig_atomic_t writeDescriptor = -1;
// Set by the handler, cleared by the main thread once it has read the signal.
volatile sig_atomic_t signalPending = 0;

void handleSignal(int signalNumber) {
    const int savedErrno = errno;
    if (signalPending != 0) {
        // The first one was never handled: the event loop is stuck. Die as the signal intends.
        ::signal(signalNumber, SIG_DFL);
        ::raise(signalNumber);
        errno = savedErrno;
        return;
    }
    signalPending = 1;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a wake-up, so a failed write loses nothing.
    [[maybe_unused]] const auto written = ::write(writeDescriptor, &byte, 1);
    errno = savedErrno;
}

}  // namespace

struct QtTerminationSignals::Installed {
    int sockets[2] = {-1, -1};
    std::vector<std::pair<int, struct sigaction>> previous;
};

std::vector<int> QtTerminationSignals::defaultSignals() { return {SIGTERM, SIGINT}; }

QtTerminationSignals::QtTerminationSignals(std::function<void(int)> onSignal, std::vector<int> signalNumbers)
    : onSignal_(std::move(onSignal)), installed_(std::make_unique<Installed>()) {
    if (writeDescriptor != -1) throw std::logic_error("Only one QtTerminationSignals may exist at a time.");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, installed_->sockets) != 0) {
        throw std::system_error(errno, std::generic_category(), "The signal pipe could not be made");
    }
    writeDescriptor = installed_->sockets[0];
    signalPending = 0;
    notifier_ = std::make_unique<QSocketNotifier>(installed_->sockets[1], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readPendingSignals(); });

    struct sigaction action {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : signalNumbers) {
        struct sigaction old {};
        if (::sigaction(number, &action, &old) == 0) installed_->previous.emplace_back(number, old);
    }
}

QtTerminationSignals::~QtTerminationSignals() {
    for (const auto& [number, old] : installed_->previous) ::sigaction(number, &old, nullptr);
    notifier_.reset();
    writeDescriptor = -1;
    signalPending = 0;
    ::close(installed_->sockets[0]);
    ::close(installed_->sockets[1]);
}

void QtTerminationSignals::readPendingSignals() {
    unsigned char numbers[16];
    for (;;) {
        const auto count = ::read(installed_->sockets[1], numbers, sizeof numbers);
        if (count <= 0) break;
        signalPending = 0;
        for (ssize_t i = 0; i < count; ++i) onSignal_(numbers[i]);
    }
}

}  // namespace torvane::os
