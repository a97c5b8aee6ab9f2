#include "Features/Regression/FixtureAppSession.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace torvane::fixture_app_session_tests {
namespace {

// Windows that become exactly what was prepared, unless told to refuse; the test moves the focus.
class RecordingFixtureWindows final : public FixtureAppWindows {
public:
    // A refusal throws before anything is touched, so a refused preparation leaves `current` as it
    // was.
    void prepare(const FixtureIPCPreparation& preparation) override {
        if (refusal) throw std::runtime_error(*refusal);
        current.windows.clear();
        for (const auto& window : preparation.windows) {
            // A window without a title shows its id, and one without a frame gets 640 by 480 at
            // the origin. Minimized wins over visible, so "week" below ends up minimized and not
            // visible.
            current.windows.push_back({.id = window.id,
                                       .title = window.title.value_or(window.id),
                                       .frame = window.frame.value_or(FixtureIPCRect{0, 0, 640, 480}),
                                       .minimized = window.minimized,
                                       .visible = window.visible && !window.minimized,
                                       .screenID = "screen-1"});
        }
        // Without activation the active flag and key window stay as they were, which lets a test
        // prepare windows and move the focus itself afterwards.
        if (preparation.activateApplication) {
            current.active = true;
            current.keyWindowID = preparation.focusedWindowID;
        }
    }
    FixtureAppState state() override { return current; }
    std::int64_t processIdentifier() const override { return 4321; }

    FixtureAppState current{.active = false,
                            .keyWindowID = std::nullopt,
                            .screens = {{.id = "screen-1", .frame = {0, 0, 1920, 1080}, .visibleFrame = {0, 0, 1920, 1050}}}};
    std::optional<std::string> refusal;
};

class FixtureAppSessionTest : public ::testing::Test {
protected:
    // Request ids count up from "r1" in each test. Going through the encoder and decoder makes
    // every call cover the wire text as well as the session.
    FixtureIPCResponse send(FixtureIPCCommand command, std::optional<FixtureIPCPreparation> preparation = std::nullopt) {
        return decodeFixtureResponse(session.answer(encodeFixtureRequest(
            {.version = 3, .requestID = "r" + std::to_string(++requests), .command = command, .preparation = preparation})));
    }

    RecordingFixtureWindows windows;
    std::uint64_t now = 1000;
    int requests = 0;
    // Declared last because it is built over `windows` and the clock reads `now`; both must exist
    // before it and outlive it. The lambda reads `now` at each call, so assigning to it moves the
    // time.
    FixtureAppSession session{FixtureIPCAppIdentity::calendar, windows, [this] { return now; }};
};

TEST_F(FixtureAppSessionTest, AnswersWithASnapshotOfWhatTheDesktopShows) {
    const auto ping = send(FixtureIPCCommand::ping);
    ASSERT_TRUE(ping.ok);
    EXPECT_EQ(ping.requestID, "r1");
    ASSERT_TRUE(ping.snapshot);
    EXPECT_EQ(ping.snapshot->fixture, FixtureIPCAppIdentity::calendar);
    EXPECT_EQ(ping.snapshot->bundleIdentifier, "dev.brandvik.Torvane.fixture.calendar");
    EXPECT_EQ(ping.snapshot->displayName, "Blank Calendar");
    EXPECT_EQ(ping.snapshot->processIdentifier, 4321);
    EXPECT_EQ(ping.snapshot->screens.size(), 1u);
    // Starting inactive is no event.
    EXPECT_TRUE(ping.snapshot->recentEvents.empty());

    // Set before the request, so the events it causes carry 2000 rather than 1000.
    now = 2000;
    const auto prepared = send(FixtureIPCCommand::prepare,
                               FixtureIPCPreparation{.id = "run.case.calendar",
                                                     .windows = {{.id = "day", .frame = FixtureIPCRect{10, 20, 300, 200}},
                                                                 {.id = "week", .minimized = true}},
                                                     .focusedWindowID = "day",
                                                     .activateApplication = true});
    ASSERT_TRUE(prepared.ok);
    const auto& snapshot = *prepared.snapshot;
    EXPECT_EQ(snapshot.preparationID, "run.case.calendar");
    EXPECT_TRUE(snapshot.app.active);
    EXPECT_EQ(snapshot.app.keyWindowID, "day");
    ASSERT_EQ(snapshot.windows.size(), 2u);
    EXPECT_EQ(snapshot.windows[0].frame, (FixtureIPCRect{10, 20, 300, 200}));
    EXPECT_EQ(snapshot.windows[0].preparedFrame, (FixtureIPCRect{10, 20, 300, 200}));
    EXPECT_TRUE(snapshot.windows[0].key);
    EXPECT_TRUE(snapshot.windows[1].minimized);
    EXPECT_FALSE(snapshot.windows[1].key);
    std::vector<std::string> names;
    for (const auto& event : snapshot.recentEvents) names.push_back(event.name);
    EXPECT_EQ(names, (std::vector<std::string>{"prepared", "app-became-active", "window-became-key"}));
    // Three events from a start of zero: prepared is 1, app-became-active 2 and window-became-key
    // 3.
    EXPECT_EQ(snapshot.generation, 3u);
    EXPECT_EQ(snapshot.recentEvents[1].generation, 2u);
    EXPECT_EQ(snapshot.recentEvents[1].timestampNanoseconds, 2000u);
}

// A focus change between requests is recorded when the app looks, with the time it saw it.
TEST_F(FixtureAppSessionTest, RecordsActivationAsTheDesktopReportsIt) {
    // No activation is asked for, so this leaves a single "prepared" event, which is why the
    // checks below start at index 1.
    send(FixtureIPCCommand::prepare, FixtureIPCPreparation{.id = "p", .windows = {{.id = "a"}, {.id = "b"}}});
    const auto before = send(FixtureIPCCommand::snapshot);
    EXPECT_FALSE(before.snapshot->app.active);

    now = 5000;
    windows.current.active = true;
    windows.current.keyWindowID = "b";
    session.observe();
    now = 6000;
    // The key window stays "b", so this look adds only the resignation, for four events in all.
    windows.current.active = false;
    session.observe();
    const auto after = send(FixtureIPCCommand::snapshot);
    ASSERT_EQ(after.snapshot->recentEvents.size(), 4u);
    const auto& events = after.snapshot->recentEvents;
    EXPECT_EQ(events[1].name, "app-became-active");
    EXPECT_EQ(events[1].timestampNanoseconds, 5000u);
    EXPECT_GT(events[1].generation, before.snapshot->generation);
    EXPECT_EQ(events[2].name, "window-became-key");
    EXPECT_EQ(events[2].windowID, "b");
    EXPECT_EQ(events[3].name, "app-resigned-active");
}

TEST_F(FixtureAppSessionTest, RefusesWhatItCannotServe) {
    const auto unreadable = decodeFixtureResponse(session.answer("{\"version\": 3, \"command\""));
    EXPECT_FALSE(unreadable.ok);
    EXPECT_EQ(unreadable.code, "bad-request");

    // Built by hand because `send` always writes version 3. The id still comes back, so a client
    // can match the refusal to its request.
    const auto otherVersion = decodeFixtureResponse(
        session.answer(encodeFixtureRequest({.version = 2, .requestID = "old", .command = FixtureIPCCommand::ping})));
    EXPECT_FALSE(otherVersion.ok);
    EXPECT_EQ(otherVersion.requestID, "old");
    EXPECT_EQ(otherVersion.code, "unsupported-version");
    EXPECT_FALSE(otherVersion.snapshot);

    EXPECT_EQ(send(FixtureIPCCommand::prepare).code, "missing-preparation");

    // The text thrown by the windows is expected back unchanged as the response's message.
    windows.refusal = "The window manager did not show window a.";
    const auto refused = send(FixtureIPCCommand::prepare, FixtureIPCPreparation{.id = "p", .windows = {{.id = "a"}}});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.code, "prepare-failed");
    EXPECT_EQ(refused.message, "The window manager did not show window a.");
}

TEST_F(FixtureAppSessionTest, KeepsOnlyTheRecentEvents) {
    for (int index = 0; index < 40; ++index) {
        // Even turns are active and the app starts inactive, so all 40 looks see a change and
        // record one event each. No key window is set, so no other events mix in.
        windows.current.active = index % 2 == 0;
        session.observe();
    }
    const auto snapshot = session.snapshot();
    ASSERT_EQ(snapshot.recentEvents.size(), FixtureAppSession::recentEventLimit);
    EXPECT_EQ(snapshot.recentEvents.back().generation, snapshot.generation);
    // The kept events must be the newest ones without a gap. With a limit of 16, for example,
    // generation 40 would put the oldest kept event at 40 - 16 + 1 = 25.
    EXPECT_EQ(snapshot.recentEvents.front().generation, snapshot.generation - FixtureAppSession::recentEventLimit + 1);
}

}  // namespace
}  // namespace torvane::fixture_app_session_tests
