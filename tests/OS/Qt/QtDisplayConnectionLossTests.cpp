#include "OS/Qt/QtDisplayConnectionLoss.hpp"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace torvane::os::qt_display_connection_loss_tests {
namespace {

QStringList messagesPassedOn;
void recordPassedOnMessage(QtMsgType, const QMessageLogContext&, const QString& message) { messagesPassedOn << message; }

TEST(QtDisplayConnectionLossTest, QtsWarningOfABrokenConnectionIsReportedOnceAndEveryMessagePassesOn) {
    messagesPassedOn.clear();
    const auto outer = qInstallMessageHandler(recordPassedOnMessage);
    int losses = 0;
    {
        QtDisplayConnectionLoss watch([&] { ++losses; });
        qInfo("The X11 connection broke (error 1). Did the X11 server die?");
        qWarning("Some other warning");
        EXPECT_EQ(losses, 0);
        // Qt's own words on its xcb connection, then those of Xlib's I/O error handler: each is
        // followed by exit(1).
        qWarning("The X11 connection broke (error 1). Did the X11 server die?");
        EXPECT_EQ(losses, 1);
        qWarning("The X11 connection broke: I/O error (code 1)");
        EXPECT_EQ(losses, 1);
    }
    // The handler that was installed before is back.
    qWarning("After");
    const auto restored = qInstallMessageHandler(outer);
    EXPECT_EQ(restored, &recordPassedOnMessage);
    EXPECT_EQ(messagesPassedOn.size(), 5);
    EXPECT_EQ(messagesPassedOn.last(), QStringLiteral("After"));
}

}  // namespace
}  // namespace torvane::os::qt_display_connection_loss_tests
