/*
 * Checks how a second start of the program reaches the running one over D-Bus, using a private
 * dbus-daemon for each fixture test. A service registers a bus name on one connection and
 * forward() calls it from another, so both sides of the exchange run in one process. The outcome
 * and message show what the caller learns; batches and activations show what the receiver's
 * handlers got.
 */
#include "App/FreedesktopApplicationService.hpp"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>

#include <filesystem>
#include <string>
#include <vector>

#include "App/ShellTestSupport.hpp"

namespace torvane::freedesktop_application_service_tests {
namespace {

using Outcome = FreedesktopApplicationService::Forwarding::Outcome;
using Registration = FreedesktopApplicationService::Registration;

const QString busName = QStringLiteral("dev.brandvik.Torvane.debug");

class FreedesktopApplicationServiceTest : public ::testing::Test {
protected:
    // The bus member has already tried to start its daemon when this runs; skipping here also
    // keeps the test body from running.
    void SetUp() override {
        if (!bus.isRunning()) GTEST_SKIP() << "No dbus-daemon is installed.";
    }

    // Each openURLs call adds one batch, so the grouping of URLs stays visible. The handlers
    // capture the fixture, so a service using them must end before it, as the local ones in the
    // tests do.
    FreedesktopApplicationService::Handlers recordingHandlers() {
        return {.openURLs = [this](std::vector<std::string> urls) { batches.push_back(std::move(urls)); },
                .activate = [this] { ++activations; }};
    }

    testing::PrivateSessionBus bus;
    std::vector<std::vector<std::string>> batches;
    int activations = 0;
};

TEST_F(FreedesktopApplicationServiceTest, ASecondStartHandsItsURLsOrItsActivationToTheRunningProgram) {
    FreedesktopApplicationService running(bus.connect("running"), busName, recordingHandlers());
    ASSERT_EQ(running.registerService(), Registration::registered);

    const QDBusConnection second = bus.connect("second");
    const auto delivered =
        FreedesktopApplicationService::forward(second, busName, {"torvane-debug://status", "torvane-debug://app/focus?name=A%20B"});
    EXPECT_EQ(delivered.outcome, Outcome::delivered);
    // An empty list becomes an activation and not an empty batch, so the three forwards leave two
    // batches and one activation.
    EXPECT_EQ(FreedesktopApplicationService::forward(second, busName, {}).outcome, Outcome::delivered);
    EXPECT_EQ(FreedesktopApplicationService::forward(second, busName, {"torvane-debug://status"}).outcome, Outcome::delivered);

    // The URLs arrive in order and still encoded: %20 is not turned into a space.
    EXPECT_EQ(batches, (std::vector<std::vector<std::string>>{
                           {"torvane-debug://status", "torvane-debug://app/focus?name=A%20B"}, {"torvane-debug://status"}}));
    EXPECT_EQ(activations, 1);
}

TEST_F(FreedesktopApplicationServiceTest, OnlyOneProgramHoldsTheName) {
    FreedesktopApplicationService first(bus.connect("first"), busName, recordingHandlers());
    ASSERT_EQ(first.registerService(), Registration::registered);
    FreedesktopApplicationService second(bus.connect("second"), busName, recordingHandlers());
    EXPECT_EQ(second.registerService(), Registration::alreadyRunning);

    // Once the first is gone, the name is free again and nobody answers for it.
    const QDBusConnection third = bus.connect("third");
    {
        // The block ends the service's life, which must free its name; forwarding then reports
        // notRunning, which a caller can tell from failed.
        FreedesktopApplicationService gone(bus.connect("gone"), QStringLiteral("dev.brandvik.Torvane.release"),
                                           recordingHandlers());
        ASSERT_EQ(gone.registerService(), Registration::registered);
    }
    EXPECT_EQ(FreedesktopApplicationService::forward(third, QStringLiteral("dev.brandvik.Torvane.release"), {"x:y"}).outcome,
              Outcome::notRunning);
}

TEST_F(FreedesktopApplicationServiceTest, RequestsOutsideTheLimitsOrOfAnotherUserAreRefusedWithTheirReason) {
    FreedesktopApplicationService running(bus.connect("running"), busName, recordingHandlers());
    ASSERT_EQ(running.registerService(), Registration::registered);
    const QDBusConnection second = bus.connect("second");

    // One more than the limit: 65 URLs against the 64 named in the message.
    const std::vector<std::string> tooMany(FreedesktopApplicationService::maximumURLCount + 1, "torvane-debug://status");
    const auto refusedCount = FreedesktopApplicationService::forward(second, busName, tooMany);
    EXPECT_EQ(refusedCount.outcome, Outcome::failed);
    EXPECT_EQ(refusedCount.message, "Torvane opens at most 64 URLs at a time.");

    // The 31 characters of the prefix come on top of the maximum, giving 16415 against 16384. The
    // short URL sent before it must not be delivered either, as the request is refused whole.
    const std::string tooLong = "torvane-debug://app/focus?name=" + std::string(FreedesktopApplicationService::maximumURLLength, 'a');
    const auto refusedLength = FreedesktopApplicationService::forward(second, busName, {"torvane-debug://status", tooLong});
    EXPECT_EQ(refusedLength.outcome, Outcome::failed);
    EXPECT_EQ(refusedLength.message, "Torvane opens URLs of at most 16384 characters.");
    EXPECT_TRUE(batches.empty());

    // A program that serves another user turns this one away.
    FreedesktopApplicationService otherUsers(bus.connect("other"), QStringLiteral("dev.brandvik.Torvane"),
                                             recordingHandlers(), ::getuid() + 1);
    // Registration still succeeds, as the user is checked on the request: the caller has the real
    // id, while the service expects that id plus one.
    ASSERT_EQ(otherUsers.registerService(), Registration::registered);
    const auto refusedUser =
        FreedesktopApplicationService::forward(second, QStringLiteral("dev.brandvik.Torvane"), {"torvane://status"});
    EXPECT_EQ(refusedUser.outcome, Outcome::failed);
    EXPECT_EQ(refusedUser.message, "Torvane takes requests only from its own user.");
    // Both services write to the same lists, so these checks cover the two of them.
    EXPECT_TRUE(batches.empty());
    EXPECT_EQ(activations, 0);
}

// Dots become slashes, and the hyphen becomes an underscore because a D-Bus path element may hold
// only letters, digits and underscores.
TEST(FreedesktopApplicationServiceNamesTest, TheObjectPathFollowsTheBusName) {
    EXPECT_EQ(FreedesktopApplicationService::objectPath(QStringLiteral("dev.brandvik.Torvane.debug")),
              QStringLiteral("/dev/brandvik/Torvane/debug"));
    EXPECT_EQ(FreedesktopApplicationService::objectPath(QStringLiteral("dev.brandvik.Torvane.visual-inspection")),
              QStringLiteral("/dev/brandvik/Torvane/visual_inspection"));
}

TEST(FreedesktopApplicationServiceNamesTest, WithoutABusTheServiceIsUnavailableAndSaysWhy) {
    // No socket exists at this path, so the connection never opens and the test needs no daemon.
    const QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none");
    FreedesktopApplicationService service(none, busName, {});
    EXPECT_EQ(service.registerService(), Registration::unavailable);
    EXPECT_FALSE(service.errorText().isEmpty());
    EXPECT_EQ(FreedesktopApplicationService::forward(none, busName, {"torvane-debug://status"}).outcome, Outcome::notRunning);
    QDBusConnection::disconnectFromBus("none");
}

TEST(PrivateSessionBusTest, ListensInAFolderOfItsOwnAndLeavesNothingBehind) {
    std::filesystem::path folder;
    {
        testing::PrivateSessionBus bus;
        if (!bus.isRunning()) GTEST_SKIP() << "No dbus-daemon is installed.";
        // Copied out because the bus is gone by the time the folder is checked.
        folder = bus.folder();
        EXPECT_TRUE(bus.address().startsWith(QStringLiteral("unix:path=") + QString::fromStdString(folder.string()) + "/"))
            << bus.address().toStdString();
        EXPECT_TRUE(bus.connect("tidy").isConnected());
    }
    // Asked to end, the daemon removed its socket; the folder went with the bus.
    EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
}  // namespace torvane::freedesktop_application_service_tests
