/*
 * Forwards the user's steps to DiagnosticLogsSection, which holds the state, and emits one shared
 * signal after each so that the views read it again. The signal has to follow the call, or
 * bindings would reread the old state.
 */
#include "Features/Settings/Views/DiagnosticLogsSectionModel.hpp"

#include "Features/Shared/Views/QtText.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

DiagnosticLogsSectionModel::DiagnosticLogsSectionModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), section_(std::move(dependencies.exportLog), std::move(dependencies.logger)) {}

QString DiagnosticLogsSectionModel::alertTitle() const {
    // The title is looked up for translation here, while the message is shown as the section gives
    // it.
    return section_.alert() ? qText(localized(section_.alert()->title)) : QString();
}

QString DiagnosticLogsSectionModel::alertMessage() const {
    return section_.alert() ? qText(section_.alert()->message) : QString();
}

QString DiagnosticLogsSectionModel::proposedFileName() const {
    return qText(DiagnosticLogsSection::proposedFileName);
}

void DiagnosticLogsSectionModel::exportLogs() {
    section_.exportPressed();
    Q_EMIT changed();
}

void DiagnosticLogsSectionModel::save(const QUrl& destination) {
    // toLocalFile strips the file scheme and leaves a plain path; an address with another scheme
    // gives an empty one.
    section_.save(destination.toLocalFile().toStdString());
    Q_EMIT changed();
}

void DiagnosticLogsSectionModel::dialogClosed() {
    section_.dialogClosed();
    Q_EMIT changed();
}

void DiagnosticLogsSectionModel::dismissAlert() {
    section_.dismissAlert();
    Q_EMIT changed();
}

}  // namespace torvane
