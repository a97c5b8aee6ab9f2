/*
 * Keeps the proposal for a save dialog in properties and builds a new QFileDialog from them at
 * each open. The dialog's answer is passed on as accepted or rejected, after which the dialog
 * deletes itself and dialog_ becomes null. Setters reach the next dialog, not one already shown.
 */
#include "Features/Shared/Views/SaveFileDialog.hpp"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QWindow>

namespace torvane {

SaveFileDialog::SaveFileDialog(QObject* parent) : QObject(parent) {}

// The dialog has no parent to delete it, so one still open or waiting for its deferred deletion
// goes here.
SaveFileDialog::~SaveFileDialog() {
    if (dialog_) delete dialog_.data();
}

void SaveFileDialog::setTitle(const QString& title) {
    if (title_ == title) return;
    title_ = title;
    Q_EMIT changed();
}

void SaveFileDialog::setFolder(const QUrl& folder) {
    if (folder_ == folder) return;
    folder_ = folder;
    Q_EMIT changed();
}

void SaveFileDialog::setFileName(const QString& fileName) {
    if (fileName_ == fileName) return;
    fileName_ = fileName;
    Q_EMIT changed();
}

void SaveFileDialog::setNameFilters(const QStringList& nameFilters) {
    if (nameFilters_ == nameFilters) return;
    nameFilters_ = nameFilters;
    Q_EMIT changed();
}

void SaveFileDialog::setDefaultSuffix(const QString& defaultSuffix) {
    if (defaultSuffix_ == defaultSuffix) return;
    defaultSuffix_ = defaultSuffix;
    Q_EMIT changed();
}

bool SaveFileDialog::isVisible() const { return dialog_ && dialog_->isVisible(); }

QString SaveFileDialog::defaultFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The Documents folder is the XDG user folder; a fresh account may not have made it yet.
    if (!documents.isEmpty() && QDir(documents).exists()) return documents;
    return QDir::homePath();
}

void SaveFileDialog::open(QWindow* window) {
    if (isVisible()) return;
    auto* dialog = new QFileDialog(nullptr, title_);
    dialog_ = dialog;
    // Gone once answered (after its signals), so each opening starts from the proposal again.
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!nameFilters_.isEmpty()) dialog->setNameFilters(nameFilters_);
    dialog->setDefaultSuffix(defaultSuffix_);
    // The folder and the name are given before the dialog shows, as both kinds of dialog take them.
    const QString folder = folder_.isLocalFile() ? folder_.toLocalFile() : defaultFolder();
    dialog->setDirectory(folder);
    // The full path is built from the same folder as above, so the name cannot lead the dialog to
    // another directory.
    if (!fileName_.isEmpty()) dialog->selectFile(QDir(folder).filePath(fileName_));
    if (window) {
        dialog->setWindowModality(Qt::WindowModal);
        // winId makes Qt create the native window; until then windowHandle is null and there is
        // nothing to attach the transient parent to.
        dialog->winId();
        if (auto* handle = dialog->windowHandle()) handle->setTransientParent(window);
    } else {
        dialog->setWindowModality(Qt::ApplicationModal);
    }
    connect(dialog, &QFileDialog::accepted, this, [this, dialog] {
        // The dialog can still be read here, because deleteLater waits for control to return to
        // the event loop.
        const auto chosen = dialog->selectedUrls();
        if (!chosen.isEmpty()) Q_EMIT accepted(chosen.first());
    });
    connect(dialog, &QFileDialog::rejected, this, &SaveFileDialog::rejected);
    // QPointer is cleared before destroyed is emitted, so `visible` already reads false in
    // handlers of this signal.
    connect(dialog, &QObject::destroyed, this, &SaveFileDialog::visibleChanged);
    dialog->show();
    Q_EMIT visibleChanged();
}

void SaveFileDialog::close() {
    // Goes through reject, so closing from code emits rejected just as the user's Cancel does.
    if (isVisible()) dialog_->reject();
}

}  // namespace torvane
