// The Feedback page in the settings window, on its real view model over a contact client the test
// answers for: reached from the sidebar, written and sent with the keyboard alone, and its status
// row through sending, sent and failed. With TORVANE_VIEW_SHOTS set to a folder, each state is also
// saved there, in the light and the dark palette.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

#include "Features/Feedback/Views/FeedbackSettingsModel.hpp"
#include "Features/Settings/Views/SettingsViewFixture.hpp"
#include "OS/RecordingAccessibilityAnnouncer.hpp"

namespace torvane::feedback_settings_view_tests {
namespace {

// The service's answers, handed out by the test: a send waits until its message has one.
class ScriptedFeedbackService {
public:
    FeedbackContactResponse submit(const std::string& message) {
        std::unique_lock lock(mutex_);
        received_.push_back(message);
        released_.wait(lock, [&] { return answers_.contains(message); });
        const auto answer = answers_.extract(message).mapped();
        ++answered_;
        if (!answer) throw FeedbackContactError::httpStatus(502);
        return *answer;
    }
    // Nothing for a server error.
    void answer(const std::string& message, std::optional<FeedbackContactResponse> response) {
        {
            std::lock_guard lock(mutex_);
            answers_.emplace(message, std::move(response));
        }
        released_.notify_all();
    }
    void reset() {
        std::lock_guard lock(mutex_);
        answers_.clear();
        received_.clear();
        answered_ = 0;
    }
    std::vector<std::string> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }
    int answered() {
        std::lock_guard lock(mutex_);
        return answered_;
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::map<std::string, std::optional<FeedbackContactResponse>> answers_;
    std::vector<std::string> received_;
    int answered_ = 0;
};

class FeedbackSettingsViewTest : public torvane::testing::SettingsViewFixture {
protected:
    void TearDown() override {
        SettingsViewFixture::TearDown();
        model.reset();
    }

    void makeModel() {
        model = std::make_unique<FeedbackSettingsModel>(FeedbackSettingsModel::Dependencies{
            .client = {.submitHandler = [this](const std::string& message, const std::optional<std::string>&,
                                               const std::optional<FeedbackTelemetryPayload>&) { return service.submit(message); },
                       .isAvailable = true},
            .announcer = announcer,
            .recordSignal = [this](TelemetrySignal signal) { recorded.push_back(signal.name); },
            .snapshot =
                [] {
                    return FeedbackTelemetrySnapshot::make(os::BundleInfo{"dev.brandvik.Torvane", {{"CFBundleShortVersionString", "1.4"}}},
                                                           os::OperatingSystemRelease{}, AppVariant::release);
                },
        });
        feedbackModel = model.get();
    }
    QQuickView& openPage() {
        makeModel();
        return loadAt(SettingsSection::feedback, 720);
    }

    // The worker's answer comes back through the event loop.
    void waitWhileSending() {
        for (int round = 0; round < 400 && model->isSending(); ++round) QTest::qWait(5);
        settle();
    }

    // The status row rises into place before it is looked at.
    void shootWithStatus(const QString& name) {
        auto* row = item("feedbackStatusRow");
        EXPECT_TRUE(QTest::qWaitFor([row] { return row->opacity() >= 1.0; }, 2000));
        shoot(name);
    }

    void typeMessage(const QString& text) {
        ASSERT_TRUE(focusByTab(item("feedbackMessageField")));
        for (const QChar character : text) QTest::keyClick(view.get(), character.toLatin1());
        settle();
    }

    ScriptedFeedbackService service;
    os::RecordingAccessibilityAnnouncer announcer;
    std::vector<std::string> recorded;
    std::unique_ptr<FeedbackSettingsModel> model;
};

TEST_F(FeedbackSettingsViewTest, IsWrittenAndSentWithTheKeyboardAloneThroughEveryState) {
    // Both appearances are drawn here; the run's own comes back after.
    const QByteArray runAppearance = qgetenv("TORVANE_VIEW_APPEARANCE");
    for (const bool dark : {false, true}) {
        const std::string appearance = dark ? "dark" : "light";
        SCOPED_TRACE(appearance);
        if (dark) useDarkPalette();
        qputenv("TORVANE_VIEW_APPEARANCE", QByteArray::fromStdString(appearance));
        service.reset();
        announcer.clear();
        openPage();
        ASSERT_NE(item("feedbackPage"), nullptr);
        auto* send = item("sendFeedbackButton");
        auto* placeholder = item("feedbackMessagePlaceholder");
        ASSERT_TRUE(send && placeholder);
        EXPECT_FALSE(send->isEnabled()) << "nothing to send yet";
        EXPECT_TRUE(placeholder->isVisible());
        EXPECT_FALSE(item("feedbackStatusRow")->isVisible());
        EXPECT_FALSE(item("feedbackUnavailable")->isVisible());
        shoot("settings-feedback-empty");

        typeMessage("The menu hides");
        EXPECT_EQ(model->message(), "The menu hides");
        EXPECT_FALSE(placeholder->isVisible());
        EXPECT_EQ(item("feedbackCounter")->property("text").toString(), "14 / 5000 characters");
        EXPECT_TRUE(send->isEnabled());

        // Every control on the page is on the Tab walk, with a name a screen reader reads.
        const auto chain = tabChain();
        std::vector<std::string> names;
        for (auto* control : chain) names.push_back(accessibleName(control).toStdString());
        for (const char* expected : {"Feedback message", "Reply Email", "App version", "Send Feedback"}) {
            EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
        }

        // Space on the focused button sends; the page shows and announces the send under way.
        ASSERT_TRUE(focusByTab(send));
        QTest::keyClick(view.get(), Qt::Key_Space);
        settle();
        EXPECT_TRUE(model->isSending());
        EXPECT_FALSE(send->isEnabled());
        EXPECT_TRUE(item("feedbackStatusRow")->isVisible());
        EXPECT_EQ(item("feedbackStatusText")->property("text").toString(), "Sending feedback...");
        shootWithStatus("settings-feedback-sending");

        service.answer("The menu hides", FeedbackContactResponse{.ok = true, .confirmationSent = false});
        waitWhileSending();
        EXPECT_EQ(model->message(), "");
        EXPECT_TRUE(placeholder->isVisible()) << "the editor is empty again";
        EXPECT_EQ(item("feedbackCounter")->property("text").toString(), "0 / 5000 characters");
        EXPECT_EQ(item("feedbackStatusText")->property("text").toString(),
                  "Feedback sent. No confirmation email was sent because no reply email was included.");
        shootWithStatus("settings-feedback-sent");

        // A server error keeps the message for another try and says why in the row.
        typeMessage("Crash on start");
        model->submit();
        settle();
        service.answer("Crash on start", std::nullopt);
        waitWhileSending();
        EXPECT_EQ(model->message(), "Crash on start");
        EXPECT_TRUE(send->isEnabled()) << "ready to try again";
        EXPECT_EQ(item("feedbackStatusText")->property("text").toString(),
                  "The feedback server could not send the email. Try again later.");
        shootWithStatus("settings-feedback-failed");

        EXPECT_EQ(service.received(), (std::vector<std::string>{"The menu hides", "Crash on start"}));
        std::vector<std::string> announced;
        for (const auto& announcement : announcer.announcements()) announced.push_back(announcement.text);
        EXPECT_EQ(announced, (std::vector<std::string>{
                                 "Sending feedback...",
                                 "Feedback sent. No confirmation email was sent because no reply email was included.",
                                 "Sending feedback...",
                                 "Feedback failed: The feedback server could not send the email. Try again later."}));
        view.reset();
    }
    if (runAppearance.isNull()) {
        qunsetenv("TORVANE_VIEW_APPEARANCE");
    } else {
        qputenv("TORVANE_VIEW_APPEARANCE", runAppearance);
    }
    EXPECT_EQ(recorded, (std::vector<std::string>(4, "feedback.submitted")));
}

TEST_F(FeedbackSettingsViewTest, ABuildWithoutAFeedbackAddressSaysSoAndNeverSends) {
    model = std::make_unique<FeedbackSettingsModel>(FeedbackSettingsModel::Dependencies{
        .client = FeedbackContactClient::unavailable(), .announcer = announcer, .recordSignal = {}});
    feedbackModel = model.get();
    loadAt(SettingsSection::feedback, 720);
    typeMessage("hello");
    EXPECT_TRUE(item("feedbackUnavailable")->isVisible());
    EXPECT_FALSE(item("sendFeedbackButton")->isEnabled());
    shoot("settings-feedback-unavailable");
}

// The line that says sending is unavailable and the prompts of the empty fields read at 4.5:1
// or better against what lies under them, in the light and the dark palette.
TEST_F(FeedbackSettingsViewTest, TheUnavailableLineAndThePromptsReadWellInBothAppearances) {
    model = std::make_unique<FeedbackSettingsModel>(FeedbackSettingsModel::Dependencies{
        .client = FeedbackContactClient::unavailable(), .announcer = announcer, .recordSignal = {}});
    feedbackModel = model.get();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        if (dark) useDarkPalette();
        loadAt(SettingsSection::feedback, 720);
        for (const char* name : {"feedbackUnavailable", "feedbackMessagePlaceholder", "feedbackEmailField"}) {
            auto* text = item(name);
            ASSERT_NE(text, nullptr) << name;
            ASSERT_TRUE(text->isVisible()) << name;
            EXPECT_GE(contrastOf(text), 4.5) << name;
        }
        view.reset();
    }
}

TEST_F(FeedbackSettingsViewTest, AnAnswerToASendOfAnEarlierShowingLeavesTheNewSendAlone) {
    makeModel();
    model->setMessage("first");
    model->submit();
    ASSERT_TRUE(QTest::qWaitFor([this] { return service.received().size() == 1; }, 2000));
    // The page is shown again and sends anew before the first answer comes.
    model->pageShown();
    model->setMessage("second");
    model->submit();
    ASSERT_TRUE(model->isSending());
    service.answer("first", FeedbackContactResponse{.ok = true, .confirmationSent = true});
    ASSERT_TRUE(QTest::qWaitFor([this] { return service.answered() == 1; }, 2000));
    settle();
    EXPECT_TRUE(model->isSending()) << "still waiting for its own answer";
    EXPECT_EQ(model->message(), "second");

    service.answer("second", std::nullopt);
    waitWhileSending();
    EXPECT_EQ(model->message(), "second") << "kept for another try";
    EXPECT_EQ(model->statusColor(), "orange");
    EXPECT_EQ(recorded, std::vector<std::string>{"feedback.submitted"}) << "only the send of this showing is recorded";
}

// A whole Tab walk: every control of the page is a stop with a name and a focus ring.
TEST_F(FeedbackSettingsViewTest, EveryControlIsATabStopWithItsName) {
    openPage();
    const auto stops = walkEveryControl("feedbackPage");
    EXPECT_NE(stopNamed(stops, accessibleName(item("feedbackMessageField"))), nullptr);
}

// In the smallest window the page is taller than its pane: each Tab stop, forwards and back, is
// scrolled into sight (`walkPage` checks every one).
TEST_F(FeedbackSettingsViewTest, InTheSmallestWindowTabScrollsToEveryStop) {
    makeModel();
    loadAt(SettingsSection::feedback, 620);
    EXPECT_GE(walkPage("feedbackPage").size(), 3u);
}

}  // namespace
}  // namespace torvane::feedback_settings_view_tests
