/*
 * Lets one program hold a session bus name: registerService claims the name and exports the slots,
 * and a second start uses forward to hand its URLs, or a plain request to come forward, to the
 * holder. Each slot first asks callerIsServedUser who is calling, and a refused caller gets an
 * error before a handler runs. After a successful registration the name and the object are held
 * together, and the destructor gives up both.
 */
#include "App/FreedesktopApplicationService.hpp"


#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>

namespace torvane {

namespace {

constexpr int forwardTimeoutMilliseconds = 10'000;

}  // namespace

FreedesktopApplicationService::FreedesktopApplicationService(QDBusConnection connection, QString serviceName,
                                                             Handlers handlers, uid_t servedUser)
    : connection_(std::move(connection)),
      serviceName_(std::move(serviceName)),
      handlers_(std::move(handlers)),
      servedUser_(servedUser) {}

FreedesktopApplicationService::~FreedesktopApplicationService() {
    // An instance that found the name taken holds nothing, so it has nothing to release.
    if (!isRegistered_) return;
    connection_.unregisterObject(objectPath(serviceName_));
    connection_.unregisterService(serviceName_);
}

QString FreedesktopApplicationService::objectPath(const QString& serviceName) {
    // The name org.example.my-app becomes /org/example/my_app, since D-Bus object paths do not
    // allow dots or dashes.
    QString path = QStringLiteral("/") + serviceName;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

FreedesktopApplicationService::Registration FreedesktopApplicationService::registerService() {
    if (isRegistered_) return Registration::registered;
    if (!connection_.isConnected()) {
        errorText_ = connection_.lastError().message();
        if (errorText_.isEmpty()) errorText_ = QStringLiteral("no session bus is running");
        return Registration::unavailable;
    }
    if (!connection_.registerService(serviceName_)) {
        // Saved at once, because the question to the bus that follows may replace the last error.
        // If somebody holds the name, another instance is running; other refusals are reported as
        // bus trouble.
        const QDBusError error = connection_.lastError();
        const auto owned = connection_.interface()->isServiceRegistered(serviceName_);
        if (owned.isValid() && owned.value()) return Registration::alreadyRunning;
        errorText_ = error.message();
        return Registration::unavailable;
    }
    if (!connection_.registerObject(objectPath(serviceName_), QString::fromLatin1(interfaceName), this,
                                    QDBusConnection::ExportScriptableSlots)) {
        errorText_ = connection_.lastError().message();
        // Without the object the name would lead callers to a program that offers no interface, so
        // it is given back; a later call can try again.
        connection_.unregisterService(serviceName_);
        return Registration::unavailable;
    }
    isRegistered_ = true;
    return Registration::registered;
}

bool FreedesktopApplicationService::callerIsServedUser() {
    // A direct call from C++ carries no bus message and is let through.
    if (!calledFromDBus()) return true;
    // The user ID comes from the bus, asked about the sender's name, not from the caller's
    // arguments. A failed lookup counts as a refusal. After false the slot must return, as the
    // error reply has already been sent.
    const QDBusReply<uint> caller = connection().interface()->serviceUid(message().service());
    if (caller.isValid() && caller.value() == servedUser_) return true;
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Torvane takes requests only from its own user."));
    return false;
}

void FreedesktopApplicationService::Activate(const QVariantMap&) {
    if (!callerIsServedUser()) return;
    if (handlers_.activate) handlers_.activate();
}

void FreedesktopApplicationService::Open(const QStringList& uris, const QVariantMap&) {
    if (!callerIsServedUser()) return;
    if (static_cast<std::size_t>(uris.size()) > maximumURLCount) {
        sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("Torvane opens at most %1 URLs at a time.").arg(maximumURLCount));
        return;
    }
    std::vector<std::string> urls;
    // The whole batch is checked before the handler sees it, so a single URL of 16385 characters
    // refuses the others too, while 64 URLs of 16384 characters pass.
    for (const QString& uri : uris) {
        if (uri.size() > maximumURLLength) {
            sendErrorReply(QDBusError::InvalidArgs,
                           QStringLiteral("Torvane opens URLs of at most %1 characters.").arg(maximumURLLength));
            return;
        }
        urls.push_back(uri.toStdString());
    }
    if (handlers_.openURLs) handlers_.openURLs(std::move(urls));
}

void FreedesktopApplicationService::ActivateAction(const QString& actionName, const QVariantList&, const QVariantMap&) {
    if (!callerIsServedUser()) return;
    sendErrorReply(QDBusError::NotSupported, QStringLiteral("Torvane has no action named \"%1\".").arg(actionName));
}

FreedesktopApplicationService::Forwarding FreedesktopApplicationService::forward(const QDBusConnection& connection,
                                                                                 const QString& serviceName,
                                                                                 const std::vector<std::string>& urls) {
    if (!connection.isConnected()) return {};
    // Asking first keeps the call below from making the bus start a service when nobody holds the
    // name.
    const auto owned = connection.interface()->isServiceRegistered(serviceName);
    if (!owned.isValid() || !owned.value()) return {};
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath(serviceName),
                                                       QString::fromLatin1(interfaceName),
                                                       urls.empty() ? QStringLiteral("Activate") : QStringLiteral("Open"));
    if (urls.empty()) {
        call << QVariantMap();
    } else {
        QStringList list;
        for (const auto& url : urls) list << QString::fromStdString(url);
        call << list << QVariantMap();
    }
    // BlockWithGui runs an event loop while waiting, so other events of the caller can be handled
    // before this returns.
    const QDBusMessage reply = connection.call(call, QDBus::BlockWithGui, forwardTimeoutMilliseconds);
    // A refusal by the running program also lands here: forward does not check the limits itself,
    // so 65 URLs come back as failed with the other side's error text.
    if (reply.type() == QDBusMessage::ErrorMessage) {
        return {Forwarding::Outcome::failed, reply.errorMessage().toStdString()};
    }
    return {Forwarding::Outcome::delivered, {}};
}

}  // namespace torvane
