#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace torvane {

// The program on the session bus through the freedesktop.org application interface
// ("org.freedesktop.Application"), the standard way a desktop hands a running program the URLs it
// opens and asks it to come forward: the bus name is the bundle identifier, the object path that
// name with "/" for "." (and "_" for "-"). A second start of the program uses the same interface to
// give its URLs to the one already running.
//
// Only callers of the program's own user are served; the others get an access error. Calls arrive
// and handlers run on the main thread.
class FreedesktopApplicationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    static constexpr const char* interfaceName = "org.freedesktop.Application";
    // Larger batches or longer URLs are refused: no command of ours needs them.
    static constexpr std::size_t maximumURLCount = 64;
    static constexpr qsizetype maximumURLLength = 16 * 1024;

    struct Handlers {
        // One batch of URLs, in the order they were given.
        std::function<void(std::vector<std::string> urls)> openURLs;
        // The program was started again without URLs, or chosen in the desktop's launcher.
        std::function<void()> activate;
    };

    enum class Registration { registered, alreadyRunning, unavailable };

    // What became of URLs handed to a running instance.
    struct Forwarding {
        enum class Outcome { delivered, notRunning, failed };
        Outcome outcome = Outcome::notRunning;
        // The bus's error text, for `failed`.
        std::string message;
    };

    FreedesktopApplicationService(QDBusConnection connection, QString serviceName, Handlers handlers,
                                  uid_t servedUser = ::getuid());
    ~FreedesktopApplicationService() override;

    // Claims the bus name and offers the interface. `alreadyRunning` when another process holds
    // the name; `unavailable` without a bus (see `errorText`).
    Registration registerService();
    QString errorText() const { return errorText_; }

    static QString objectPath(const QString& serviceName);
    // Hands the URLs (or, with none, a request to come forward) to the program that holds the name.
    static Forwarding forward(const QDBusConnection& connection, const QString& serviceName,
                              const std::vector<std::string>& urls);

public Q_SLOTS:
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);
    Q_SCRIPTABLE void Open(const QStringList& uris, const QVariantMap& platformData);
    Q_SCRIPTABLE void ActivateAction(const QString& actionName, const QVariantList& parameter,
                                     const QVariantMap& platformData);

private:
    // False (after answering with an error) when the caller is not the served user.
    bool callerIsServedUser();

    QDBusConnection connection_;
    QString serviceName_;
    Handlers handlers_;
    uid_t servedUser_;
    bool isRegistered_ = false;
    QString errorText_;
};

}  // namespace torvane
