/*
 * Takes a FeedbackForm by hand through its send cycle: beginSubmit hands out a submission and puts
 * the form in the sending state, and finishSubmit takes the outcome and settles it. No client or
 * server is involved, as the tests pass each outcome in directly.
 */
#include <gtest/gtest.h>

#include "Features/Feedback/FeedbackForm.hpp"

namespace torvane::feedback_form_tests {
namespace {

// The bundle info has no build number, yet a submission still carries five telemetry values,
// because a missing one is sent as "unknown".
const FeedbackTelemetrySnapshot releaseSnapshot =
    FeedbackTelemetrySnapshot::make(os::BundleInfo{"dev.brandvik.Torvane", {{"CFBundleShortVersionString", "1.0"}}},
                                    os::OperatingSystemRelease{}, AppVariant::release);

TEST(FeedbackFormTests, RefusesEmptyAndOverlongMessagesAndASecondSend) {
    FeedbackForm form;
    EXPECT_FALSE(form.canSubmit());
    form.message = " \n  ";
    EXPECT_FALSE(form.canSubmit());
    // One space, a newline and two spaces count as 4: the counter takes the raw text, while
    // canSubmit wants something other than whitespace.
    EXPECT_EQ(form.counterText(), "4 / 5000 characters");
    EXPECT_FALSE(form.beginSubmit(releaseSnapshot));

    form.message = std::string(5000, 'a');
    EXPECT_TRUE(form.canSubmit());
    EXPECT_FALSE(form.isOverLimit());
    // Counted untrimmed: a blank more is over the limit, even though the service would trim it.
    form.message += " ";
    EXPECT_TRUE(form.isOverLimit());
    EXPECT_FALSE(form.canSubmit());

    form.message = "hello";
    ASSERT_TRUE(form.beginSubmit(releaseSnapshot));
    EXPECT_TRUE(form.submitState().isSending());
    EXPECT_FALSE(form.canSubmit());
    EXPECT_FALSE(form.beginSubmit(releaseSnapshot));
}

TEST(FeedbackFormTests, ASuccessClearsOnlyWhatWasSent) {
    FeedbackForm form;
    form.message = "It hangs";
    form.email = "me@example.org";
    const auto submission = form.beginSubmit(releaseSnapshot);
    ASSERT_TRUE(submission);
    EXPECT_EQ(submission->message, "It hangs");
    EXPECT_EQ(submission->telemetry.size(), 5u);
    // Typed while the send was under way.
    form.message = "It hangs. Also, the menu";
    form.finishSubmit({FeedbackContactResponse{true, true}, {}});
    // The sent "It hangs" is cut from the front, so what was typed after it stays, starting at the
    // full stop.
    EXPECT_EQ(form.message, ". Also, the menu");
    EXPECT_EQ(form.email, "me@example.org");
    EXPECT_EQ(form.submitState(), FeedbackSubmitState::sent(true, true));

    form.message = "Second";
    form.beginSubmit(releaseSnapshot);
    form.finishSubmit({FeedbackContactResponse{true, false}, {}});
    EXPECT_EQ(form.message, "");
    EXPECT_EQ(form.counterText(), "0 / 5000 characters");
}

TEST(FeedbackFormTests, AFailureKeepsEverythingForARetry) {
    FeedbackForm form;
    form.message = "Crash";
    // The choice of fields must be made before beginSubmit, which fixes the telemetry of that
    // submission.
    for (const auto field : allFeedbackTelemetryFields) form.setIncluded(field, false);
    const auto submission = form.beginSubmit(releaseSnapshot);
    EXPECT_TRUE(submission->telemetry.empty());
    form.finishSubmit({std::nullopt, "The feedback server returned HTTP 503."});
    EXPECT_EQ(form.submitState(), FeedbackSubmitState::failed("The feedback server returned HTTP 503."));
    EXPECT_EQ(form.message, "Crash");
    // A failed state does not block sending as the sending state does, so the kept message can go
    // out again.
    EXPECT_TRUE(form.canSubmit());
    EXPECT_EQ(form.submittedSignalParameters(false),
              (TelemetryParameters{{"result", "failed"}, {"includedTelemetryFieldCount", 0}}));
    // Without a reply address, the sent text says that no confirmation could go out.
    form.beginSubmit(releaseSnapshot);
    form.finishSubmit({FeedbackContactResponse{true, false}, {}});
    EXPECT_EQ(form.submitState(), FeedbackSubmitState::sent(false, false));
}

}  // namespace
}  // namespace torvane::feedback_form_tests
