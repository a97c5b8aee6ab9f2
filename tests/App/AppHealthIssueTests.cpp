/*
 * Turns literal health states into issue lists, and issue lists into the banner and the menu bar
 * label's text, and compares the results. The functions under test are called directly, so nothing
 * here starts the program or needs an event loop. Two helpers keep the tables short: one builds a
 * registration failure, the other reduces issues to their ids, so order and identity are checked
 * apart from wording. The random ids at the top are shared between the input and the expected side
 * of a comparison.
 */
#include "App/AppHealthIssue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/AppHealthStatusBar.hpp"

namespace torvane::app_health_issue_tests {
namespace {

using Owner = ShortcutRegistrationOwner;

// The key text is the same for each failure, which is why the full comparison of the Safari issue
// can expect those symbols in its title.
ShortcutRegistrationFailure failure(Owner owner, std::string label) {
    return ShortcutRegistrationFailure{std::move(owner), std::move(label), "\u2303\u2325\u2318A"};
}

// Order and repeats are kept, so comparing the result with a list of ids also catches an issue
// that is reported twice or in the wrong place.
std::vector<AppHealthIssueID> ids(const std::vector<AppHealthIssue>& issues) {
    std::vector<AppHealthIssueID> result;
    for (const auto& issue : issues) result.push_back(issue.id);
    return result;
}

const Uuid bindingID = Uuid::random();
const Uuid groupID = Uuid::random();

// Hyper key status x Accessibility x registration failures x conflicts.
TEST(AppHealthIssueTest, TheIssueTableFollowsItsFourInputs) {
    const auto denied = PermissionStatus::deniedOrNotDetermined;
    const auto granted = PermissionStatus::granted;
    // The order counts: issues are expected in the order of the failures, so Safari's comes before
    // Window History Back's in the table and by index further down.
    const std::vector<ShortcutRegistrationFailure> twoFailures = {failure(Owner::appBinding(bindingID), "Safari"),
                                                                  failure(Owner::windowHistoryBack(), "Window History Back")};
    // Each state gives, in order, the Accessibility status, whether the Hyper key is turned on,
    // the Hyper key's own status and the registration failures.
    const struct {
        const char* name;
        AppHealthState state;
        std::vector<AppHealthIssueID> ids;
    } cases[] = {
        {"all well", {granted, false, CapsLockHyperKeyStatus::disabled, {}}, {}},
        {"Hyper key off hides its status", {granted, false, CapsLockHyperKeyStatus::unavailable, {}}, {}},
        {"waiting for permission is no Hyper key issue",
         {denied, true, CapsLockHyperKeyStatus::permissionRequired, {}},
         {AppHealthIssueID::accessibility()}},
        {"everything at once, in order",
         {denied, true, CapsLockHyperKeyStatus::noKeyboard, twoFailures},
         {AppHealthIssueID::hyperKey(), AppHealthIssueID::accessibility(),
          AppHealthIssueID::shortcutRegistration(Owner::appBinding(bindingID)),
          AppHealthIssueID::shortcutRegistration(Owner::windowHistoryBack())}},
        {"temporary shortcuts and the hold key are never issues",
         {granted, true, CapsLockHyperKeyStatus::active,
          {failure(Owner::temporaryShortcut(Uuid::random()), "T"), failure(Owner::quickLayoutHold(), "Hold"),
           failure(Owner::tidyUp(), "Tidy Up")}},
         {AppHealthIssueID::shortcutRegistration(Owner::tidyUp())}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(ids(makeAppHealthIssues(testCase.state)), testCase.ids);
    }

    // With the Hyper key off, Accessibility takes index 0 and the two failures take 1 and 2. The
    // size is asserted first because the checks below index into the list.
    const auto issues = makeAppHealthIssues({denied, false, CapsLockHyperKeyStatus::disabled, twoFailures});
    ASSERT_EQ(issues.size(), 3u);
    EXPECT_EQ(issues[0], (AppHealthIssue{AppHealthIssueID::accessibility(), "Accessibility Needed",
                                         "Accessibility is off. App launching still works, but window switching and Layout "
                                         "are unavailable.",
                                         "hand.raised.fill", AppHealthRepair::openAccessibilitySettings, "Open Settings"}));
    EXPECT_EQ(issues[1], (AppHealthIssue{AppHealthIssueID::shortcutRegistration(Owner::appBinding(bindingID)),
                                         "Safari: \u2303\u2325\u2318A could not be registered",
                                         "The desktop rejected this shortcut. Choose another key, then try again.",
                                         "exclamationmark.triangle.fill", AppHealthRepair::reviewAppShortcuts, "Review"}));
    // The repair depends on the failure's owner: an app's binding leads to reviewAppShortcuts, the
    // program's own window history shortcut to reviewShortcuts.
    EXPECT_EQ(issues[2].repair, AppHealthRepair::reviewShortcuts);
    // An active Hyper key adds no issue, so Accessibility is first again, but its detail now names
    // the Hyper key among the things that are unavailable.
    EXPECT_EQ(makeAppHealthIssues({denied, true, CapsLockHyperKeyStatus::active, {}})[0].detail,
              "Accessibility is off. The built-in Hyper key, window switching, and Layout are unavailable.");
}

// Asks hyperKeyIssue directly, without the on/off setting that a whole state carries. That is why
// disabled has an issue here, while the table above expects none for a disabled key that is turned
// off.
TEST(AppHealthIssueTest, EachHyperKeyStatusHasItsIssue) {
    const struct {
        CapsLockHyperKeyStatus status;
        const char* title;
        const char* image;
        AppHealthRepair repair;
        const char* repairTitle;
    } cases[] = {
        {CapsLockHyperKeyStatus::disabled, "Built-in Hyper Key Is Unavailable", "exclamationmark.triangle.fill",
         AppHealthRepair::retryHyperKey, "Retry"},
        {CapsLockHyperKeyStatus::unavailable, "Built-in Hyper Key Is Unavailable", "exclamationmark.triangle.fill",
         AppHealthRepair::retryHyperKey, "Retry"},
        {CapsLockHyperKeyStatus::conflictingRemap, "Physical Hyper Key Is Already Remapped", "exclamationmark.triangle.fill",
         AppHealthRepair::reviewHyperKeySettings, "Review"},
        {CapsLockHyperKeyStatus::noKeyboard, "No Keyboard Available for the Hyper Key", "exclamationmark.triangle.fill",
         AppHealthRepair::retryHyperKey, "Retry"},
        {CapsLockHyperKeyStatus::physicalKeyHeld, "Release the Physical Hyper Key", "hand.raised.fill",
         AppHealthRepair::retryHyperKey, "Reset Again"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.title);
        const auto issue = hyperKeyIssue(testCase.status);
        ASSERT_TRUE(issue);
        EXPECT_EQ(issue->id, AppHealthIssueID::hyperKey());
        EXPECT_EQ(issue->title, testCase.title);
        EXPECT_EQ(issue->systemImage, testCase.image);
        EXPECT_EQ(issue->repair, testCase.repair);
        EXPECT_EQ(issue->repairTitle, testCase.repairTitle);
    }
    // These two statuses give no issue of their own; a missing permission is covered by the
    // Accessibility issue, as the table above expects.
    EXPECT_FALSE(hyperKeyIssue(CapsLockHyperKeyStatus::active));
    EXPECT_FALSE(hyperKeyIssue(CapsLockHyperKeyStatus::permissionRequired));
}

TEST(AppHealthIssueTest, AFailureWhoseOwnerIsInAConflictIsNotReportedTwice) {
    const std::vector<ShortcutRegistrationFailure> failures = {
        failure(Owner::appBinding(bindingID), "Safari"), failure(Owner::shortcutGroup(groupID), "Browsers"),
        failure(Owner::cycleAppWindows(), "Cycle"), failure(Owner::layoutCreator(), "Layout Creator")};
    // A conflict names app bindings by id but the cycle shortcut by a flag, so both ways of
    // matching a failure's owner are exercised.
    ShortcutConflict conflict;
    conflict.bindingIDs = {bindingID};
    conflict.includesCycleAppWindowsShortcut = true;
    EXPECT_EQ(reportableRegistrationFailures(failures, {}), failures);
    // Safari at index 0 is dropped by its id and Cycle at 2 by the flag. Browsers and Layout
    // Creator are not in the conflict and stay, in their old order.
    EXPECT_EQ(reportableRegistrationFailures(failures, {conflict}),
              (std::vector<ShortcutRegistrationFailure>{failures[1], failures[3]}));
}

TEST(AppHealthStatusBarTest, TheBannerAndTheLabelFollowTheIssues) {
    EXPECT_FALSE(makeAppHealthStatusBar({}));
    EXPECT_EQ(menuBarLabelAccessibilityText({}), "Torvane");

    // The Hyper key's issue is at index 0 and Accessibility's at 1, so issues[1] below is the
    // Accessibility one.
    const auto issues = makeAppHealthIssues({PermissionStatus::deniedOrNotDetermined, true, CapsLockHyperKeyStatus::disabled, {}});
    const auto one = makeAppHealthStatusBar({issues[1]});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->headline, "Accessibility Needed");
    EXPECT_EQ(one->accessibilityLabel, "Accessibility Needed");
    ASSERT_TRUE(one->repairButton);
    EXPECT_EQ(one->repairButton->title, "Open Settings");
    EXPECT_EQ(one->repairButton->accessibilityLabel, "Accessibility Needed. Open Settings");
    EXPECT_EQ(one->repairButton->accessibilityHint, issues[1].detail);

    // With more than one issue no single repair fits, so the banner counts them and lists them for
    // review in place of a repair button.
    const auto two = makeAppHealthStatusBar(issues);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->headline, "Torvane needs attention");
    EXPECT_EQ(two->countText, "2 issues");
    EXPECT_EQ(two->accessibilityLabel, "Torvane needs attention. 2 issues.");
    EXPECT_EQ(two->reviewItems, issues);
    EXPECT_FALSE(two->repairButton);
    EXPECT_EQ(menuBarLabelAccessibilityText(issues), "Torvane, needs attention");
}

}  // namespace
}  // namespace torvane::app_health_issue_tests
