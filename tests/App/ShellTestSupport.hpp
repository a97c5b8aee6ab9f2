#pragma once

#include <stdlib.h>

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::testing {

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }

    void set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A session bus of the test's own, so no test depends on (or disturbs) the machine's: a
// dbus-daemon started for the test, listening in a folder of the test's own, and ended with it
// (asked to end, so it tidies up, and waited for). `isRunning` is false where no dbus-daemon is
// installed.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        daemon_.setProgram(QStringLiteral("dbus-daemon"));
        daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                              QStringLiteral("--address=unix:dir=") + QString::fromStdString(folder_.path().string())});
        daemon_.setProcessChannelMode(QProcess::SeparateChannels);
        daemon_.start();
        if (!daemon_.waitForStarted(5000)) return;
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateSessionBus() {
        for (const auto& name : connectionNames_) QDBusConnection::disconnectFromBus(name);
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(5000)) {
                daemon_.kill();
                daemon_.waitForFinished(5000);
            }
        }
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool isRunning() const { return !address_.isEmpty(); }
    const QString& address() const { return address_; }

    // A new connection to the bus, as another process would have.
    QDBusConnection connect(const QString& name) {
        connectionNames_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    // Declared first, so it goes last, after the daemon has ended.
    TemporaryDirectory folder_;
    QProcess daemon_;
    QString address_;
    QStringList connectionNames_;
};

}  // namespace torvane::testing
