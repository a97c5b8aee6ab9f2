// A fixture app on the simulated desktop: the same protocol session as the X client's, its windows
// opened for the app record and read back from the desktop.

#include "Features/Regression/HostedFixtureWindows.hpp"

#include <gtest/gtest.h>

#include "Features/Regression/RegressionFixtureMessages.hpp"
#include "OS/Simulated/SimulatedHostedWindows.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"

namespace torvane::hosted_fixture_windows_tests {
namespace {

// The same process ID goes to the desktop's app record, to `HostedFixtureWindows` and to the
// snapshot builder. With different values, the windows opened through the session would not be the
// ones `windowsOf(mailProcess)` counts.
constexpr os::ProcessID mailProcess = 700;
constexpr os::ProcessID otherProcess = 500;

// The members build on one another in declaration order: desktop, hosted windows, fixture windows,
// session. Each takes the one before it, so reordering them would hand a constructor something not
// yet built.
class HostedFixtureWindowsTest : public ::testing::Test {
protected:
    // Runs one full round through the wire format: the request is encoded to bytes, answered by
    // the session, decoded, and turned into the client's snapshot. It doesn't look at `ok`, so a
    // test that expects a refusal has to decode the response itself.
    RegressionFixtureSnapshot send(FixtureIPCCommand command, std::optional<FixtureIPCPreparation> preparation = std::nullopt) {
        const auto response = decodeFixtureResponse(session.answer(encodeFixtureRequest(
            {.version = 3, .requestID = "r", .command = command, .preparation = std::move(preparation)})));
        return makeFixtureSnapshot(response, FixtureIPCAppIdentity::mail, mailProcess);
    }

    // Half a unit of slack on each component leaves room for rounding in frames computed from
    // fractions of a screen.
    static void expectNear(const Rect& actual, const Rect& expected) {
        EXPECT_NEAR(actual.origin.x, expected.origin.x, 0.5);
        EXPECT_NEAR(actual.origin.y, expected.origin.y, 0.5);
        EXPECT_NEAR(actual.size.width, expected.size.width, 0.5);
        EXPECT_NEAR(actual.size.height, expected.size.height, 0.5);
    }

    // Two displays of different size stand side by side, the second starting at x 1440. The mail
    // app starts without windows and behind "Other", so any window or activation seen later comes
    // from the session.
    os::SimulatedWorld world{os::DesktopBuilder()
                                 .display(Rect(0, 0, 1440, 900), {1})
                                 .display(Rect(1440, 0, 1280, 800), {2})
                                 .app("Other", "org.example.other", otherProcess)
                                 .window("Other window", Rect(50, 50, 600, 400))
                                 .app("Blank Mail", "dev.brandvik.Torvane.fixture.mail", mailProcess)
                                 .frontmost("Other")};
    os::SimulatedHostedWindows hosted{world.desktop};
    HostedFixtureWindows windows{hosted, world.desktop.screens(), mailProcess};
    // The session reads this through its clock function on each call, so changing it between
    // requests dates the events that follow.
    std::uint64_t now = 10;
    FixtureAppSession session{FixtureIPCAppIdentity::mail, windows, [this] { return now; }};
};

TEST_F(HostedFixtureWindowsTest, PreparesWindowsOnTheDesktopAndReportsWhatItShows) {
    // The ping comes first because its screens are needed to build the preparation and its
    // generation is the baseline for new events.
    const auto ping = send(FixtureIPCCommand::ping);
    ASSERT_EQ(ping.screens.size(), 2u);
    EXPECT_FALSE(ping.active);
    // The three windows take different paths: an explicit frame, a default frame on the second
    // display, and a minimized window.
    const RegressionFixturePreparation preparation{
        .application = FixtureIPCAppIdentity::mail,
        .windows = {{.id = "inbox", .title = "Inbox", .frame = RegressionNormalizedFrame{0, 0, 0.5, 1}},
                    {.id = "notes", .title = "Notes", .display = 2},
                    {.id = "draft", .title = "Draft", .minimized = true}},
        .focusedWindowID = "inbox",
        .activateApplication = true};
    now = 20;
    const auto prepared = send(FixtureIPCCommand::prepare, makeFixturePreparation(preparation, "run", ping.screens));

    // On the desktop, as a user's app would have them.
    const auto inbox = world.desktop.windowTitled("Inbox");
    ASSERT_TRUE(inbox);
    EXPECT_EQ(world.desktop.windowsOf(mailProcess).size(), 3u);
    EXPECT_EQ(world.desktop.frontmostApp(), mailProcess);
    EXPECT_EQ(world.desktop.focusedWindow(mailProcess), inbox);

    const Rect usable = ping.screens[0].visibleFrame;
    ASSERT_EQ(prepared.windows.size(), 3u);
    expectNear(prepared.windows[0].frame, Rect(usable.minX(), usable.minY(), usable.size.width / 2, usable.size.height));
    EXPECT_EQ(prepared.windows[0].screenID, ping.screens[0].id);
    const Rect second = ping.screens[1].visibleFrame;
    // The default frame is measured against the screen's full width but only its visible height.
    // With a width of 1280, the window starts 256 in from the left edge and is 768 wide.
    const Rect secondBounds(ping.screens[1].frame.minX(), second.minY(), ping.screens[1].frame.size.width, second.size.height);
    expectNear(prepared.windows[1].frame,
               Rect(secondBounds.minX() + 0.2 * secondBounds.size.width, secondBounds.minY() + 0.2 * secondBounds.size.height,
                    0.6 * secondBounds.size.width, 0.6 * secondBounds.size.height));
    EXPECT_EQ(prepared.windows[1].screenID, ping.screens[1].id);
    // A minimized window stays in the list but is reported as not visible.
    EXPECT_TRUE(prepared.windows[2].minimized);
    EXPECT_FALSE(prepared.windows[2].visible);
    EXPECT_TRUE(prepared.active);
    EXPECT_EQ(prepared.keyWindowID, "inbox");
    // Asking for a later generation and time 20 rules out an activation recorded before the
    // preparation.
    EXPECT_TRUE(std::ranges::any_of(prepared.recentEvents, [&](const RegressionFixtureEventSnapshot& event) {
        return event.name == "app-became-active" && event.generation > ping.generation && event.timestampNanoseconds == 20;
    }));

    // What the desktop does afterwards is what the next snapshot says.
    world.desktop.windowFrames().setWindowFrame(*inbox, Rect(100, 0, 700, 500));
    world.desktop.activateApp(otherProcess);
    // Lets the session notice the lost activation before the window closes; the resignation is
    // still expected to be the last event afterwards.
    session.observe();
    world.desktop.closeWindow(*world.desktop.windowTitled("Notes"));
    const auto after = send(FixtureIPCCommand::snapshot);
    EXPECT_FALSE(after.active);
    ASSERT_EQ(after.windows.size(), 2u);
    // The desktop counts y downwards from the top, the snapshot upwards from the bottom. A 500
    // high window at the top of the 900 high display therefore has y 400.
    expectNear(after.windows[0].frame, Rect(100, 900 - 500, 700, 500));
    EXPECT_EQ(after.recentEvents.back().name, "app-resigned-active");
}

TEST_F(HostedFixtureWindowsTest, APreparationReplacesTheWindowsAndRefusesWhatTheDesktopCannotShow) {
    send(FixtureIPCCommand::prepare, FixtureIPCPreparation{.id = "a", .windows = {{.id = "one"}, {.id = "two"}}});
    send(FixtureIPCCommand::prepare, FixtureIPCPreparation{.id = "b", .windows = {{.id = "three"}}});
    EXPECT_EQ(world.desktop.windowsOf(mailProcess).size(), 1u);
    // The window was given no title, so its id is what the desktop shows.
    EXPECT_TRUE(world.desktop.windowTitled("three"));

    // Bypasses `send` because the refusal's `ok`, code and message are read from the response.
    const auto hidden = decodeFixtureResponse(session.answer(encodeFixtureRequest(
        {.version = 3,
         .requestID = "h",
         .command = FixtureIPCCommand::prepare,
         .preparation = FixtureIPCPreparation{.id = "c", .windows = {{.id = "unseen", .visible = false}}}})));
    EXPECT_FALSE(hidden.ok);
    EXPECT_EQ(hidden.code, "prepare-failed");
    EXPECT_EQ(hidden.message, "Window unseen cannot be hidden on this desktop.");
}

}  // namespace
}  // namespace torvane::hosted_fixture_windows_tests
