// The Feedback page's model sending through the live contact client to a local server: the status
// it shows, the message it clears, what it announces and records, and what it refuses.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QtTest/QSignalSpy>

#include <nlohmann/json.hpp>

#include "Features/Feedback/Views/FeedbackSettingsModel.hpp"
#include "OS/Linux/CurlHttpClient.hpp"
#include "OS/RecordingAccessibilityAnnouncer.hpp"
#include "TestSupport/LocalHttpServer.hpp"

namespace torvane::feedback_settings_model_tests {
namespace {

using Answer = testing::LocalHttpServer::Answer;

// Gives each test its own server, HTTP client, announcer and signal list. The model's signal
// callback captures the fixture, so a model must not outlive it; the tests keep theirs in local
// variables.
class FeedbackSettingsModelTest : public ::testing::Test {
protected:
    std::unique_ptr<FeedbackSettingsModel> makeModel(FeedbackContactClient client) {
        return std::make_unique<FeedbackSettingsModel>(FeedbackSettingsModel::Dependencies{
            .client = std::move(client),
            .announcer = announcer,
            .recordSignal = [this](TelemetrySignal signal) { signals.push_back(std::move(signal)); },
            .snapshot =
                [] {
                    return FeedbackTelemetrySnapshot::make(os::BundleInfo{"dev.brandvik.Torvane", {{"CFBundleShortVersionString", "1.0"}}},
                                                           os::OperatingSystemRelease{}, AppVariant::release);
                },
        });
    }
    // Waits for the send to come back: the exchange with the server takes real time.
    void waitForAnswer(FeedbackSettingsModel& model) {
        // Bounded at 500 rounds of up to about 20 ms, so roughly ten seconds. Running out of
        // rounds reports nothing here; the caller's next checks show it.
        for (int round = 0; round < 500 && model.isSending(); ++round) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // Asked again because the events just processed may have ended the send. The wait
            // returns early when the model signals a change.
            if (model.isSending()) QSignalSpy(&model, &FeedbackSettingsModel::changed).wait(10);
        }
    }
    // Keeps just the texts, in the order they were announced, so that a test can compare them with
    // a plain list.
    std::vector<std::string> announcements() const {
        std::vector<std::string> texts;
        for (const auto& announcement : announcer.announcements()) texts.push_back(announcement.text);
        return texts;
    }

    testing::LocalHttpServer server;
    std::shared_ptr<os::CurlHttpClient> http = std::make_shared<os::CurlHttpClient>();
    os::RecordingAccessibilityAnnouncer announcer;
    std::vector<TelemetrySignal> signals;
};

TEST_F(FeedbackSettingsModelTest, SendsShowsTheResultAndClearsTheMessage) {
    server.respond([](const auto&) { return Answer{200, R"({"ok":true,"confirmationSent":false})"}; });
    auto model = makeModel(FeedbackContactClient::live(server.baseURL() + "/api/contact", http));
    model->setMessage("The menu hides");
    // Fields are named here by their raw value. Leaving one out of the five gives the count of 4
    // in the recorded signal.
    model->setIncluded("osVersion", false);
    ASSERT_TRUE(model->canSubmit());
    model->submit();
    // These checks come before any event processing: submit itself has to enter the sending state,
    // without waiting for the server.
    EXPECT_TRUE(model->isSending());
    EXPECT_FALSE(model->canSubmit());
    EXPECT_TRUE(model->statusShowsProgress());
    waitForAnswer(*model);

    EXPECT_EQ(model->message(), "");
    EXPECT_EQ(model->counterText(), "0 / 5000 characters");
    // No email was set, so the text gives the missing address as the reason and not just the
    // absent confirmation.
    EXPECT_EQ(model->statusText(), "Feedback sent. No confirmation email was sent because no reply email was included.");
    EXPECT_EQ(model->statusColor(), "green");
    EXPECT_EQ(announcements(), (std::vector<std::string>{
                                   "Sending feedback...",
                                   "Feedback sent. No confirmation email was sent because no reply email was included."}));
    ASSERT_EQ(signals.size(), 1u);
    EXPECT_EQ(signals[0], (TelemetrySignal{"feedback.submitted", {{"result", "sent"}, {"includedTelemetryFieldCount", 4}}}));
    // Reads what really reached the server, so the excluded field is shown to be missing from the
    // request and not only from the model's count.
    const auto body = nlohmann::json::parse(server.requests().at(0).body);
    EXPECT_EQ(body.at("message"), "The menu hides");
    EXPECT_FALSE(body.at("telemetry").contains("osVersion"));
}

TEST_F(FeedbackSettingsModelTest, AFailureKeepsTheMessageAndShowsTheServersText) {
    // The body holds no error text, so the sentence expected below is chosen on this side from the
    // status 502.
    server.respond([](const auto&) { return Answer{502, "{}"}; });
    auto model = makeModel(FeedbackContactClient::live(server.baseURL() + "/api/contact", http));
    model->setMessage("Crash on start");
    model->setEmail("me@example.org");
    model->submit();
    waitForAnswer(*model);
    EXPECT_EQ(model->message(), "Crash on start");
    EXPECT_EQ(model->statusText(), "The feedback server could not send the email. Try again later.");
    EXPECT_EQ(model->statusColor(), "orange");
    EXPECT_TRUE(model->canSubmit());
    // The announcement puts "Feedback failed: " before the text, which the status row shows
    // without it.
    EXPECT_EQ(announcements().back(), "Feedback failed: The feedback server could not send the email. Try again later.");

    // A bad address is refused by the client before anything is sent.
    model->setEmail("me@example");
    // The message kept from the failed send lets this pass the form's own check, so the refusal
    // comes from the address.
    model->submit();
    waitForAnswer(*model);
    EXPECT_EQ(model->statusText(), "That email address does not look right. You can also leave it blank.");
    // The one request is the first send that got the 502; the second attempt added none.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(FeedbackSettingsModelTest, RefusesEmptyOrOverlongMessagesAndBuildsWithoutAnAddress) {
    auto model = makeModel(FeedbackContactClient::live(server.baseURL() + "/api/contact", http));
    model->setMessage("   ");
    EXPECT_FALSE(model->canSubmit());
    // One character over the limit of 5000.
    model->setMessage(QString(5001, QLatin1Char('a')));
    EXPECT_TRUE(model->isOverLimit());
    EXPECT_FALSE(model->canSubmit());
    // Called although canSubmit is false: submit has to refuse by itself and leave the state idle,
    // with no status row.
    model->submit();
    EXPECT_FALSE(model->isSending());
    EXPECT_FALSE(model->showsStatus());

    // The message is valid here, so only the client's missing address can be what keeps canSubmit
    // false.
    auto unavailable = makeModel(FeedbackContactClient::unavailable());
    unavailable->setMessage("hello");
    EXPECT_FALSE(unavailable->isSendingAvailable());
    EXPECT_FALSE(unavailable->canSubmit());
    // Covers both models: neither the refused submit nor the unavailable client reached the
    // server.
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace torvane::feedback_settings_model_tests
