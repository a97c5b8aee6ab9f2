/*
 * Checks how the permission model keeps the status it last read and emits changed only when a new
 * read differs. The fixture replaces the system with callbacks over plain members. A test sets the
 * status, calls a button's method, then compares the calls made, the signals recorded and the
 * count of changes.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <string>
#include <vector>

#include "Features/Onboarding/Views/WelcomeAccessibilityPermissionModel.hpp"

namespace torvane::welcome_accessibility_permission_model_tests {
namespace {

// The permission model over a status the test sets, noting the prompts, the settings opened and
// the signals recorded.
class WelcomeAccessibilityPermissionModelTest : public ::testing::Test {
protected:
    std::vector<std::string> calls;
    std::vector<TelemetrySignal> recorded;
    PermissionStatus status = PermissionStatus::deniedOrNotDetermined;
    // Declared last because its callbacks reach the members above through this: it is built after
    // them and destroyed before them.
    WelcomeAccessibilityPermissionModel model{WelcomeAccessibilityPermissionModel::Dependencies{
        .permission = {.status = [this] { return status; },
                       .requestPrompt = [this] { calls.emplace_back("prompt"); },
                       .openSystemSettings = [this] { calls.emplace_back("settings"); }},
        .recordSignal = [this](TelemetrySignal signal) { recorded.push_back(std::move(signal)); }}};
};

TEST_F(WelcomeAccessibilityPermissionModelTest, TheButtonsReadTheStatusAnewAndRecordWhatTheyRead) {
    QSignalSpy changes(&model, &WelcomeAccessibilityPermissionModel::changed);
    model.checkAccessibility();
    EXPECT_EQ(changes.count(), 0) << "the same status says nothing";
    EXPECT_TRUE(calls.empty());

    // Setting the member tells the model nothing by itself. The request reads it anew, so its
    // signal carries granted, while the earlier check recorded deniedOrNotDetermined.
    status = PermissionStatus::granted;
    model.requestAccessibility();
    EXPECT_EQ(calls, (std::vector<std::string>{"prompt", "settings"}));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(model.isAccessibilityGranted());
    EXPECT_EQ(recorded, (std::vector<TelemetrySignal>{
                            TelemetrySignal::permissionAction("checkAgain", "accessibility", "deniedOrNotDetermined"),
                            TelemetrySignal::permissionAction("openSettings", "accessibility", "granted")}));

    // A new welcome forgets the status read, without a word; the next read tells again.
    model.reset();
    // Forgetting falls back to not granted although the member still says granted, which is why
    // the next read counts as a change.
    EXPECT_FALSE(model.isAccessibilityGranted());
    EXPECT_EQ(changes.count(), 1);
    model.readStatus();
    EXPECT_EQ(changes.count(), 2);
}

}  // namespace
}  // namespace torvane::welcome_accessibility_permission_model_tests
