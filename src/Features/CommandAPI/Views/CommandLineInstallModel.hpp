#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Features/CommandAPI/CommandLineInstallStatus.hpp"

namespace torvane {

// The Automation page's command-line tool section: whether the tool's link is in place, and the
// button that installs or repairs it with the outcome of the last attempt (the error's own text
// when it failed, the status read again). Main thread.
class CommandLineInstallModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Automation page's model.")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    // "success", "secondary" or "warning".
    Q_PROPERTY(QString tone READ tone NOTIFY changed)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY changed)
    Q_PROPERTY(bool isButtonEnabled READ isButtonEnabled NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    explicit CommandLineInstallModel(CommandLineInstallLocations locations, QObject* parent = nullptr);

    QString title() const;
    QString detail() const;
    QString symbol() const;
    QString tone() const;
    QString buttonTitle() const;
    bool isButtonEnabled() const;
    QString message() const { return message_; }

    // Reads the link's state again (the page came on screen).
    void refresh();
    Q_INVOKABLE void install();

Q_SIGNALS:
    void changed();

private:
    CommandLineInstallLocations locations_;
    CommandLineInstallStatus status_;
    QString message_;
};

}  // namespace torvane
