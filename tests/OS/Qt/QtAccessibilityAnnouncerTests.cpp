#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>

#include <thread>
#include <utility>
#include <vector>

#include "OS/Qt/QtAccessibilityAnnouncer.hpp"

namespace torvane::os::qt_accessibility_announcer_tests {
namespace {

using Heard = std::vector<std::pair<QAccessible::Event, QString>>;

// What the announcer hands the platform's accessibility bridge.
Heard& heard() {
    static Heard events;
    return events;
}

void listen(QAccessibleEvent* event) {
    if (event->object() == nullptr || event->object()->objectName() != QStringLiteral("announcements")) return;
    auto* interface = event->accessibleInterface();
    heard().emplace_back(event->type(), interface ? interface->text(QAccessible::Name) : QString());
}

TEST(QtAccessibilityAnnouncerTest, EachAnnouncementBecomesTheAlertsNameAndIsReportedInOrder) {
    heard().clear();
    {
        QtAccessibilityAnnouncer announcer(&listen);
        auto* region = QAccessible::queryAccessibleInterface(&announcer.liveRegion());
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(region->role(), QAccessible::AlertMessage);
        EXPECT_FALSE(region->state().focusable);

        announcer.announce("Feedback sent", announcementPriority::high);
        // From another thread the text is spoken on the main thread, after the ones before it.
        std::thread([&] { announcer.announce("Message cleared", announcementPriority::low); }).join();
        EXPECT_EQ(heard().size(), 2u);
        QCoreApplication::processEvents();
        EXPECT_EQ(heard(), (Heard{{QAccessible::NameChanged, "Feedback sent"},
                                  {QAccessible::ObjectShow, "Feedback sent"},
                                  {QAccessible::NameChanged, "Message cleared"},
                                  {QAccessible::ObjectShow, "Message cleared"}}));
        EXPECT_EQ(region->text(QAccessible::Name), "Message cleared");

        // An announcement still waiting for the main thread when the announcer goes is dropped.
        std::thread([&] { announcer.announce("Late", announcementPriority::low); }).join();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(heard().size(), 4u);
}

}  // namespace
}  // namespace torvane::os::qt_accessibility_announcer_tests
