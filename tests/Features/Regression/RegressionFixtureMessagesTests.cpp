/*
 * Covers the step between the regression types and the fixture messages, without a client or any
 * exchange. In one direction preparations become messages, with fractions of a screen turned into
 * points; in the other, answers become snapshots or one of the client's errors. The geometry tests
 * share two screens whose visible areas differ from their full frames, and failures go through one
 * helper that hands back the error, so that both its kind and its text can be checked.
 */
#include "Features/Regression/RegressionFixtureMessages.hpp"

#include <gtest/gtest.h>

#include "Features/Regression/RegressionFixtureClientError.hpp"

namespace torvane::regression_fixture_messages_tests {
namespace {

using Kind = RegressionFixtureClientError::Kind;

RegressionFixtureScreenSnapshot screen(std::string id, Rect frame, Rect visibleFrame) {
    return {.id = std::move(id), .frame = frame, .visibleFrame = visibleFrame};
}

// The second screen starts at neither x 0 nor y 0, and its visible area starts 30 below its
// frame's y of 100, at 130. A conversion that forgets the origin or takes the wrong rectangle
// therefore gives other numbers.
const std::vector<RegressionFixtureScreenSnapshot> twoScreens{
    screen("1", Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875)),
    screen("2", Rect(1440, 100, 1000, 800), Rect(1440, 130, 1000, 740)),
};

// Returns a copy of the error that `call` throws. Exceptions of other types are not caught and
// fail the test on their own.
template <typename Call>
RegressionFixtureClientError thrownBy(Call&& call) {
    try {
        call();
    } catch (const RegressionFixtureClientError& error) {
        return error;
    }
    // ADD_FAILURE records the failure but does not leave the function, so a value must still be
    // returned. A caller that expects `missingSnapshot` would find its kind matching, and only
    // this recorded failure shows that nothing was thrown.
    ADD_FAILURE() << "nothing was thrown";
    return RegressionFixtureClientError::missingSnapshot();
}

// A readiness timeout appears twice: with a detail the sentence goes on after a colon, without one
// it ends in a full stop.
TEST(RegressionFixtureMessagesTest, ErrorMessagesAreTheFullSentences) {
    const std::vector<std::pair<RegressionFixtureClientError, std::string>> cases{
        {RegressionFixtureClientError::commandFailed("bad-window", "No such window"),
         "Fixture command failed (bad-window): No such window"},
        {RegressionFixtureClientError::identityMismatch("mail"), "The fixture returned an unknown identity: mail."},
        {RegressionFixtureClientError::missingApplication("/opt/torvane/torvane-fixture"),
         "The built fixture app is missing at /opt/torvane/torvane-fixture. Build Torvane Debug or Visual Inspection first."},
        {RegressionFixtureClientError::readinessTimedOut("Blank Mail", "Connection refused"),
         "Timed out waiting for Blank Mail: Connection refused"},
        {RegressionFixtureClientError::readinessTimedOut("Blank Mail", std::nullopt), "Timed out waiting for Blank Mail."},
        {RegressionFixtureClientError::unavailableDisplay(2, 1),
         "Fixture requested display 2, but only 1 display(s) are available."},
        {RegressionFixtureClientError::missingSnapshot(), "The fixture response did not contain a state snapshot."},
    };
    // what() gives a C string, but the other side is a std::string, so the texts are compared and
    // not the pointers.
    for (const auto& [error, message] : cases) EXPECT_EQ(error.what(), message);
}

TEST(RegressionFixtureMessagesTest, WindowsOnTheFirstDisplayWithoutGeometryNeedNoScreens) {
    RegressionFixturePreparation preparation{.application = FixtureIPCAppIdentity::mail,
                                             .windows = {{.id = "inbox", .title = "Inbox"}, {.id = "draft", .minimized = true}},
                                             .focusedWindowID = "inbox",
                                             .activateApplication = true};
    EXPECT_FALSE(fixturePreparationNeedsScreens(preparation));
    // Not consulted at all: no screens is no failure.
    const auto prepared = makeFixturePreparation(preparation, "run-1.case", {});
    // The id is the caller's prefix, a dot and the application's name.
    EXPECT_EQ(prepared.id, "run-1.case.mail");
    EXPECT_EQ(prepared.focusedWindowID, "inbox");
    EXPECT_TRUE(prepared.activateApplication);
    ASSERT_EQ(prepared.windows.size(), 2u);
    // Compares the whole message, so a field that the preparation left unset must also keep its
    // default.
    EXPECT_EQ(prepared.windows[0], (FixtureIPCWindowPreparation{.id = "inbox", .title = "Inbox"}));
    EXPECT_TRUE(prepared.windows[1].minimized);
    EXPECT_FALSE(prepared.windows[1].frame);

    // A frame, a minimum size and a display other than the first are tried one at a time, each
    // reset before the next, so each is shown to need the screens by itself.
    preparation.windows[1].frame = RegressionNormalizedFrame{0, 0, 0.5, 1};
    EXPECT_TRUE(fixturePreparationNeedsScreens(preparation));
    preparation.windows[1].frame.reset();
    preparation.windows[1].minimumSize = RegressionNormalizedSize{0.5, 0.5};
    EXPECT_TRUE(fixturePreparationNeedsScreens(preparation));
    preparation.windows[1].minimumSize.reset();
    preparation.windows[1].display = 2;
    EXPECT_TRUE(fixturePreparationNeedsScreens(preparation));
}

// Normalized geometry is a fraction of the screen's full width and of its visible height.
TEST(RegressionFixtureMessagesTest, NormalizedGeometryBecomesPointsOfItsDisplay) {
    struct Case {
        const char* name;
        RegressionFixtureWindowPreparation window;
        std::optional<FixtureIPCRect> frame;
        std::optional<FixtureIPCSize> minimumSize;
    };
    // The left half is 0.5 × 1440 = 720 wide and 875 high. The second display's default frame
    // takes 0.6 of each side of the visible area, 600 of 1000 and 444 of 740, which leaves margins
    // of 200 and 148 to add to the origin (1440, 130). The minimum size is 0.5 × 1440 = 720 by 0.2
    // × 875 = 175, and sets no frame.
    const std::vector<Case> cases{
        {"left half of the first display", {.id = "w", .frame = RegressionNormalizedFrame{0, 0, 0.5, 1}},
         FixtureIPCRect{0, 0, 720, 875}, std::nullopt},
        {"second display without a frame takes its middle",
         {.id = "w", .display = 2},
         FixtureIPCRect{1440 + 200, 130 + 148, 600, 444}, std::nullopt},
        {"a minimum size alone", {.id = "w", .minimumSize = RegressionNormalizedSize{0.5, 0.2}}, std::nullopt,
         FixtureIPCSize{720, 175}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto window = makeFixtureWindowPreparation(testCase.window, twoScreens);
        // Ends the test when only one of the two has a frame, so the lines below never read an
        // empty optional.
        ASSERT_EQ(window.frame.has_value(), testCase.frame.has_value());
        if (testCase.frame) {
            // Fractions such as 0.6 have no exact binary form, so the coordinates are compared
            // with a tolerance of a few rounding steps.
            EXPECT_DOUBLE_EQ(window.frame->x, testCase.frame->x);
            EXPECT_DOUBLE_EQ(window.frame->y, testCase.frame->y);
            EXPECT_DOUBLE_EQ(window.frame->width, testCase.frame->width);
            EXPECT_DOUBLE_EQ(window.frame->height, testCase.frame->height);
        }
        EXPECT_EQ(window.minimumSize, testCase.minimumSize);
    }
}

TEST(RegressionFixtureMessagesTest, ADisplayBeyondTheFixturesScreensFailsBeforeAnythingIsSent) {
    // Window `a` could be prepared, but `b` asks for a second display while one screen is passed.
    // The error ends the whole preparation, and no message with only `a` comes back.
    const RegressionFixturePreparation preparation{.application = FixtureIPCAppIdentity::safari,
                                                   .windows = {{.id = "a"}, {.id = "b", .display = 2}}};
    const auto error = thrownBy([&] { makeFixturePreparation(preparation, "p", {twoScreens[0]}); });
    EXPECT_EQ(error.kind(), Kind::unavailableDisplay);
    EXPECT_STREQ(error.what(), "Fixture requested display 2, but only 1 display(s) are available.");
    // Displays are counted from 1, so 0 is refused although two screens are there.
    EXPECT_EQ(thrownBy([&] { makeFixtureWindowPreparation({.id = "c", .display = 0}, twoScreens); }).kind(),
              Kind::unavailableDisplay);
}

// The process, the hidden flag, the scale factor and the window title are filled in here but not
// named in the snapshot that the conversion test expects.
FixtureIPCResponse answer(FixtureIPCAppIdentity fixture, std::int64_t processIdentifier) {
    FixtureIPCSnapshotPayload payload;
    payload.fixture = fixture;
    payload.processIdentifier = processIdentifier;
    payload.generation = 7;
    payload.app = {.active = true, .hidden = false, .keyWindowID = "a", .mainWindowID = "a"};
    payload.screens = {{.id = "1", .frame = {0, 0, 1440, 900}, .visibleFrame = {0, 0, 1440, 875}, .backingScaleFactor = 2}};
    payload.windows = {{.id = "a", .title = "A", .frame = {10, 20, 300, 200}, .minimized = false, .visible = true,
                        .key = true, .main = true, .screenID = "1"}};
    payload.recentEvents = {{.generation = 6, .timestampNanoseconds = 42, .name = "app-became-active", .windowID = "a"}};
    return FixtureIPCResponse::success("r", "ok", "ok", payload);
}

TEST(RegressionFixtureMessagesTest, AnAnswerBecomesTheSnapshotTheOracleReads) {
    const auto snapshot = makeFixtureSnapshot(answer(FixtureIPCAppIdentity::mail, 4242), FixtureIPCAppIdentity::mail, 4242);
    // The snapshots are compared as whole values, so a field that is dropped or swapped on the way
    // fails the test.
    EXPECT_EQ(snapshot, (RegressionFixtureSnapshot{
                            .application = FixtureIPCAppIdentity::mail,
                            .generation = 7,
                            .active = true,
                            .keyWindowID = "a",
                            .mainWindowID = "a",
                            .screens = {screen("1", Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875))},
                            .windows = {{.id = "a", .frame = Rect(10, 20, 300, 200), .minimized = false,
                                         .visible = true, .key = true, .main = true, .screenID = "1"}},
                            .recentEvents = {{.generation = 6, .timestampNanoseconds = 42,
                                              .name = "app-became-active", .windowID = "a"}}}));
}

// A snapshot from a fixture other than the one launched (a stale process still on the socket)
// is never judged in its place.
TEST(RegressionFixtureMessagesTest, AnswersOfAnotherFixtureOrProcessAreRefused) {
    // Without a launched process there is nothing to compare with, and process 10 is accepted.
    EXPECT_NO_THROW(makeFixtureSnapshot(answer(FixtureIPCAppIdentity::mail, 10), FixtureIPCAppIdentity::mail, std::nullopt));
    const auto otherProcess = thrownBy(
        [] { makeFixtureSnapshot(answer(FixtureIPCAppIdentity::mail, 10), FixtureIPCAppIdentity::mail, 11); });
    EXPECT_EQ(otherProcess.kind(), Kind::identityMismatch);
    EXPECT_STREQ(otherProcess.what(), "The fixture returned an unknown identity: mail (process 10, launched 11).");
    // The process matches this time and only the fixture differs, so the message names the fixture
    // that answered and says nothing of processes.
    const auto otherFixture = thrownBy(
        [] { makeFixtureSnapshot(answer(FixtureIPCAppIdentity::safari, 10), FixtureIPCAppIdentity::mail, 10); });
    EXPECT_STREQ(otherFixture.what(), "The fixture returned an unknown identity: safari.");

    // The snapshot stays in place and would pass by itself, which shows that a failed command is
    // reported before its snapshot counts.
    auto failed = answer(FixtureIPCAppIdentity::mail, 10);
    failed.ok = false;
    failed.code = "prepare-failed";
    failed.message = "Window a could not be moved";
    // The error is a temporary that lives until the end of this statement, so the pointer from
    // what() must not be kept beyond it.
    EXPECT_STREQ(thrownBy([&] { makeFixtureSnapshot(failed, FixtureIPCAppIdentity::mail, 10); }).what(),
                 "Fixture command failed (prepare-failed): Window a could not be moved");
    // The command succeeded, but there is no state to read, which is an error of its own kind.
    auto empty = answer(FixtureIPCAppIdentity::mail, 10);
    empty.snapshot.reset();
    EXPECT_EQ(thrownBy([&] { makeFixtureSnapshot(empty, FixtureIPCAppIdentity::mail, 10); }).kind(), Kind::missingSnapshot);
}

// The order given by the caller does not matter, so exchanges and their results come in the same
// order from run to run. An empty list gives an empty order.
TEST(RegressionFixtureMessagesTest, SnapshotsAreTakenInTheOrderOfTheirNames) {
    EXPECT_EQ(fixtureSnapshotOrder({FixtureIPCAppIdentity::messages, FixtureIPCAppIdentity::safari,
                                    FixtureIPCAppIdentity::calendar}),
              (std::vector<FixtureIPCAppIdentity>{FixtureIPCAppIdentity::calendar, FixtureIPCAppIdentity::messages,
                                                  FixtureIPCAppIdentity::safari}));
    EXPECT_TRUE(fixtureSnapshotOrder({}).empty());
}

}  // namespace
}  // namespace torvane::regression_fixture_messages_tests
