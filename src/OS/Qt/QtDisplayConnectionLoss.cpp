#include "OS/Qt/QtDisplayConnectionLoss.hpp"

#include <QCoreApplication>
#include <QString>
#include <QThread>

#include <stdexcept>

namespace torvane::os {

namespace {

// Qt's message handler is a plain function, so it finds the instance here.
QtDisplayConnectionLoss* installed = nullptr;

}  // namespace

QtDisplayConnectionLoss::QtDisplayConnectionLoss(std::function<void()> onLoss, std::chrono::milliseconds mainThreadWait)
    : onLoss_(std::move(onLoss)), mainThreadWait_(mainThreadWait) {
    if (installed != nullptr) throw std::logic_error("Only one QtDisplayConnectionLoss may exist at a time.");
    installed = this;
    previous_ = qInstallMessageHandler(&QtDisplayConnectionLoss::handleMessage);
}

QtDisplayConnectionLoss::~QtDisplayConnectionLoss() {
    qInstallMessageHandler(previous_);
    installed = nullptr;
}

bool QtDisplayConnectionLoss::isConnectionLossMessage(QtMsgType type, const QString& message) {
    return type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"));
}

void QtDisplayConnectionLoss::handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    auto* self = installed;
    const QtMessageHandler previous = self != nullptr ? self->previous_ : nullptr;
    // Qt's own words first (Qt hands back its default handler when none was installed), so the
    // output reads in the order things happened.
    if (previous != nullptr) previous(type, context, message);
    if (self == nullptr || !isConnectionLossMessage(type, message)) return;
    auto* application = QCoreApplication::instance();
    if (application == nullptr) return;
    {
        std::lock_guard lock(self->mutex_);
        if (self->reported_) return;
        self->reported_ = true;
    }
    // The services are the main thread's to stop.
    if (QThread::currentThread() == application->thread()) {
        self->reportOnMainThread();
        return;
    }
    QMetaObject::invokeMethod(&self->mainThreadContext_, [self] { self->reportOnMainThread(); }, Qt::QueuedConnection);
    std::unique_lock lock(self->mutex_);
    self->stopped_.wait_for(lock, self->mainThreadWait_, [self] { return self->handled_; });
}

void QtDisplayConnectionLoss::reportOnMainThread() {
    if (onLoss_) onLoss_();
    {
        std::lock_guard lock(mutex_);
        handled_ = true;
    }
    stopped_.notify_all();
}

}  // namespace torvane::os
