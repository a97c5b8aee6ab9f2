/*
 * Shows a window, hides it and brings it forward again by its object name on Qt's offscreen
 * platform, while collecting the messages Qt prints.
 */
#include "OS/Qt/QtAppWindows.hpp"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QWindow>

namespace torvane::os::qt_app_windows_tests {
namespace {

// Kept outside the test because a Qt message handler is a plain function pointer and cannot
// capture.
QStringList warnings;
void recordWarning(QtMsgType, const QMessageLogContext&, const QString& message) { warnings << message; }

TEST(QtAppWindowsTest, BringsAWindowForwardWithoutAskingAHeadlessPlatformToRaiseIt) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QWindow window;
    window.setObjectName(QStringLiteral("Torvane.testWindow"));
    warnings.clear();
    const auto previous = qInstallMessageHandler(recordWarning);
    QtAppWindows::showAndRaise(window);
    // Hidden first, so that bringToFront() has to make it visible again.
    window.hide();
    const bool found = QtAppWindows().bringToFront("Torvane.testWindow");
    qInstallMessageHandler(previous);

    EXPECT_TRUE(found);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(QtAppWindows().hasVisibleWindows());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QStringLiteral("; ")).toStdString();
}

}  // namespace
}  // namespace torvane::os::qt_app_windows_tests
