#pragma once

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <ostream>

#include "Features/Shared/Views/SaveFileDialog.hpp"

namespace torvane::testing {

// What a save dialog on screen shows the user: the folder it is in and the name in its name field.
struct ShownSaveDialog {
    QString folder;
    QString fileName;
    QString title;

    bool operator==(const ShownSaveDialog&) const = default;
};

inline void PrintTo(const ShownSaveDialog& shown, std::ostream* out) {
    *out << "\"" << shown.title.toStdString() << "\" in " << shown.folder.toStdString() << " proposing \""
         << shown.fileName.toStdString() << "\"";
}

// The save dialog a view declares under this name.
inline SaveFileDialog* saveDialogNamed(const QObject* root, const QString& objectName) {
    return root ? root->findChild<SaveFileDialog*>(objectName) : nullptr;
}

inline ShownSaveDialog shownSaveDialog(const SaveFileDialog& dialog) {
    auto* shown = dialog.dialog();
    if (!shown || !shown->isVisible()) return {};
    auto* nameField = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return {QDir(shown->directory()).absolutePath(), nameField ? nameField->text() : QString(), shown->windowTitle()};
}

// Chooses `file` (an absolute path) as the user would: typed into the name field, then Save.
inline void chooseInSaveDialog(const SaveFileDialog& dialog, const QString& file) {
    auto* shown = dialog.dialog();
    if (!shown) return;
    if (auto* nameField = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) nameField->setText(file);
    // What the Save button does (the dialog's own accept, which checks the name).
    QMetaObject::invokeMethod(shown, "accept");
}

}  // namespace torvane::testing
