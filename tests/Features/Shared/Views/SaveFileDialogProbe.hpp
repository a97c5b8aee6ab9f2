#pragma once

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include "Features/Shared/Views/SaveFileDialog.hpp"

namespace torvane::testing {

// What a save dialog on screen shows the user: the folder it is in and the name in its name field.
struct ShownSaveDialog {
    QString folder;
    QString fileName;
    QString title;
};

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
