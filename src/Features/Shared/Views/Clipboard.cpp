/*
 * Reads and replaces the plain text of the desktop clipboard through QGuiApplication, so the
 * application object must exist before either call.
 */
#include "Features/Shared/Views/Clipboard.hpp"

#include <QClipboard>
#include <QGuiApplication>

namespace torvane {

void Clipboard::copyText(const QString& text) const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

QString Clipboard::text() const { return QGuiApplication::clipboard()->text(); }

}  // namespace torvane
