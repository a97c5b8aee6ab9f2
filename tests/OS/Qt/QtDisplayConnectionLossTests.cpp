#include "OS/Qt/QtDisplayConnectionLoss.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <thread>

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

// Xlib's handler exits on the thread that met the loss (the render thread, drawing through GLX):
// that thread waits until the main thread has stopped the services.
TEST(QtDisplayConnectionLossTest, ALossMetOnAnotherThreadStopsTheServicesOnTheMainThreadBeforeItsExit) {
    std::atomic<int> losses = 0;
    std::thread::id stoppedOn;
    QtDisplayConnectionLoss watch(
        [&] {
            stoppedOn = std::this_thread::get_id();
            ++losses;
        },
        std::chrono::minutes(1));
    std::atomic<int> lossesWhenItsWarningReturned = -1;
    std::atomic<bool> returned = false;
    std::thread render([&] {
        qWarning("The X11 connection broke: I/O error (code 1)");
        lossesWhenItsWarningReturned = losses.load();
        returned = true;
    });
    while (!returned) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    render.join();
    EXPECT_EQ(lossesWhenItsWarningReturned, 1);
    EXPECT_EQ(stoppedOn, std::this_thread::get_id());

    // Qt's own warning on the main thread, right after, reports nothing again.
    qWarning("The X11 connection broke (error 1). Did the X11 server die?");
    QCoreApplication::processEvents();
    EXPECT_EQ(losses, 1);
}

// A main thread that does not come (it may be waiting for the very thread that met the loss) holds
// the exit back no longer than the wait; the stop still runs once the main thread gets to it.
TEST(QtDisplayConnectionLossTest, AMainThreadThatDoesNotComeHoldsTheExitBackOnlyForTheWait) {
    int losses = 0;
    QtDisplayConnectionLoss watch([&] { ++losses; }, std::chrono::milliseconds(0));
    std::thread render([] { qWarning("The X11 connection broke: I/O error (code 1)"); });
    render.join();
    EXPECT_EQ(losses, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(losses, 1);
}

}  // namespace
}  // namespace torvane::os::qt_display_connection_loss_tests
