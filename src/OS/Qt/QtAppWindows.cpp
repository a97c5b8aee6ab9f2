#include "OS/Qt/QtAppWindows.hpp"

#include <QGuiApplication>
#include <QString>
#include <QWindow>

namespace torvane::os {

QWindow* QtAppWindows::window(std::string_view identifier) {
    const QString name = QString::fromUtf8(identifier.data(), static_cast<qsizetype>(identifier.size()));
    for (QWindow* candidate : QGuiApplication::topLevelWindows()) {
        if (candidate->objectName() == name) return candidate;
    }
    return nullptr;
}

namespace {

// The headless platforms keep no stacking order: asked to raise, they only print a warning.
bool platformStacksWindows() {
    const QString platform = QGuiApplication::platformName();
    return platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
}

}  // namespace

void QtAppWindows::showAndRaise(QWindow& window) {
    window.show();
    if (platformStacksWindows()) window.raise();
    window.requestActivate();
}

bool QtAppWindows::containsWindow(std::string_view identifier) const { return window(identifier) != nullptr; }

bool QtAppWindows::hasVisibleWindows() const {
    for (QWindow* candidate : QGuiApplication::topLevelWindows()) {
        // Menus, tool tips and the tray's own windows are no windows the user opened.
        const auto type = candidate->type();
        if (candidate->isVisible() && (type == Qt::Window || type == Qt::Dialog)) return true;
    }
    return false;
}

bool QtAppWindows::bringToFront(std::string_view identifier) {
    QWindow* target = window(identifier);
    if (target == nullptr) return false;
    if (target->windowStates() & Qt::WindowMinimized) target->setWindowStates(target->windowStates() & ~Qt::WindowMinimized);
    showAndRaise(*target);
    return true;
}

}  // namespace torvane::os
