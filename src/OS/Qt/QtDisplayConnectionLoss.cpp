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

QtDisplayConnectionLoss::QtDisplayConnectionLoss(std::function<void()> onLoss) : onLoss_(std::move(onLoss)) {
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
    if (self == nullptr || self->reported_ || !isConnectionLossMessage(type, message)) return;
    // The services are the main thread's to stop.
    const auto* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread()) return;
    self->reported_ = true;
    if (self->onLoss_) self->onLoss_();
}

}  // namespace torvane::os
