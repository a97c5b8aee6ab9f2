#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "Features/Settings/DiagnosticLogsSection.hpp"

namespace torvane {

// The Advanced page's diagnostic logs section: "Export..." runs the export, the save dialog
// writes the text where the user chose, and a failure of either shows the "Export Failed" alert.
// Main thread.
class DiagnosticLogsSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings pages' model.")
    Q_PROPERTY(bool isExportingLogs READ isExportingLogs NOTIFY changed)
    Q_PROPERTY(bool showsAlert READ showsAlert NOTIFY changed)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY changed)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY changed)
    Q_PROPERTY(QString proposedFileName READ proposedFileName CONSTANT)

public:
    struct Dependencies {
        DiagnosticLogsSection::Export exportLog;
        Logger logger;  // "App"
    };

    explicit DiagnosticLogsSectionModel(Dependencies dependencies, QObject* parent = nullptr);

    bool isExportingLogs() const { return section_.isExportingLogs(); }
    bool showsAlert() const { return section_.alert().has_value(); }
    QString alertTitle() const;
    QString alertMessage() const;
    QString proposedFileName() const;

    Q_INVOKABLE void exportLogs();
    // The save dialog's choice, a local file address.
    Q_INVOKABLE void save(const QUrl& destination);
    Q_INVOKABLE void dialogClosed();
    Q_INVOKABLE void dismissAlert();

Q_SIGNALS:
    void changed();

private:
    DiagnosticLogsSection section_;
};

}  // namespace torvane
