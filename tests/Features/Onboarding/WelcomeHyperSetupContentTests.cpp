/*
 * Checks the texts and flags the welcome's Hyper key page is given for a set of facts. Each test
 * builds its facts, mostly through the `facts` helper, passes them to `welcomeHyperSetupContent`
 * and compares the returned content; no view or keyboard is involved. The cases cover the built-in
 * key's statuses, the name used for the key, and the sentence about other tools found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Features/Onboarding/WelcomeHyperSetupContent.hpp"

namespace torvane::welcome_hyper_setup_content_tests {
namespace {

// The defaults describe the built-in key on Caps Lock with no other tools found, so a test spells
// out only what differs. As the arguments are positional, naming tools means giving the source as
// well.
WelcomeHyperSetupFacts facts(CapsLockHyperKeyStatus status, bool usesBuiltInKey = true,
                             BuiltInHyperKeySource source = BuiltInHyperKeySource::capsLock,
                             std::vector<std::string> tools = {}) {
    return WelcomeHyperSetupFacts{
        .usesBuiltInKey = usesBuiltInKey, .source = source, .status = status, .detectedToolNames = std::move(tools)};
}

// The status card per key status, with the built-in key on Caps Lock.
TEST(WelcomeHyperSetupContentTest, TheStatusCardFollowsTheBuiltInKeysStatus) {
    // One row per status with what the card must show. Only `active` is ready and has no detail,
    // and only `permissionRequired` offers the permission actions; the remaining rows share the
    // warning symbol and differ in headline.
    const struct {
        CapsLockHyperKeyStatus status;
        bool isReady;
        const char* headline;
        const char* symbol;
        bool hasDetail;
        bool offersPermissionActions;
    } cases[] = {
        {CapsLockHyperKeyStatus::active, true, "Caps Lock is ready as your Hyper key.", "checkmark.circle.fill", false, false},
        {CapsLockHyperKeyStatus::permissionRequired, false, "Allow Accessibility Access", "hand.raised.fill", true, true},
        {CapsLockHyperKeyStatus::disabled, false, "Disabled", "exclamationmark.triangle.fill", true, false},
        {CapsLockHyperKeyStatus::conflictingRemap, false, "External Remap Detected", "exclamationmark.triangle.fill", true, false},
        {CapsLockHyperKeyStatus::noKeyboard, false, "No Keyboard Found", "exclamationmark.triangle.fill", true, false},
        {CapsLockHyperKeyStatus::physicalKeyHeld, false, "Release the Physical Hyper Key", "exclamationmark.triangle.fill", true, false},
    };
    for (const auto& entry : cases) {
        const auto content = welcomeHyperSetupContent(facts(entry.status));
        // Added to each expectation's message, since otherwise a failure in the loop would not
        // tell which row it came from.
        const std::string name(rawValue(entry.status));
        EXPECT_EQ(content.isReady, entry.isReady) << name;
        EXPECT_EQ(content.statusHeadline, entry.headline) << name;
        EXPECT_EQ(content.statusSymbol, entry.symbol) << name;
        EXPECT_EQ(content.statusDetail.has_value(), entry.hasDetail) << name;
        EXPECT_EQ(content.offersPermissionActions, entry.offersPermissionActions) << name;
        // The subtitle depends on the key and not on its status, so the same sentence is expected
        // for every row.
        EXPECT_EQ(content.subtitle, "Press Caps Lock with a letter to jump straight to an app.") << name;
    }
    // The table checks only whether a detail exists; here its exact wording is checked for the one
    // status that asks the user for permission.
    EXPECT_EQ(welcomeHyperSetupContent(facts(CapsLockHyperKeyStatus::permissionRequired)).statusDetail,
              "Your desktop must allow Torvane to read and send input before it can use Caps Lock as Hyper.");
}

// Another tool's Hyper key is taken as ready whatever the built-in key's status; the right
// Command source goes by its one display name.
TEST(WelcomeHyperSetupContentTest, TheKeyIsNamedAsTheSettingsChooseIt) {
    // `noKeyboard` is a status that makes the built-in key not ready in the table above, so a
    // ready result here shows that `usesBuiltInKey` being false outweighs it.
    const auto external = welcomeHyperSetupContent(facts(CapsLockHyperKeyStatus::noKeyboard, false));
    EXPECT_TRUE(external.isReady);
    EXPECT_EQ(external.statusHeadline, "Your Hyper key is ready.");
    EXPECT_EQ(external.subtitle, "Press your Hyper key with a letter to jump straight to an app.");

    const auto rightKey = welcomeHyperSetupContent(
        facts(CapsLockHyperKeyStatus::active, true, BuiltInHyperKeySource::rightCommand));
    // The expected sentences are built from `displayName`, so they follow a change of the label
    // and still fail if headline or subtitle names the key differently.
    const auto name = displayName(BuiltInHyperKeySource::rightCommand);
    EXPECT_EQ(rightKey.statusHeadline, name + " is ready as your Hyper key.");
    EXPECT_EQ(rightKey.subtitle, "Press " + name + " with a letter to jump straight to an app.");
}

// No tools give no sentence at all rather than an empty one. The joined list is tested directly
// for longer input: two names take "and" without a comma, while three take commas including one
// before "and".
TEST(WelcomeHyperSetupContentTest, TheToolsSentenceNamesTheToolsFound) {
    EXPECT_FALSE(welcomeHyperSetupContent({}).toolsSentence.has_value());
    EXPECT_EQ(welcomeHyperSetupContent(facts(CapsLockHyperKeyStatus::active, true, BuiltInHyperKeySource::capsLock, {"xcape"})).toolsSentence,
              "Torvane found xcape. Keep your current setup, or let Torvane manage your Hyper key.");
    EXPECT_EQ(welcomeJoinedList({"keyd", "kmonad"}), "keyd and kmonad");
    EXPECT_EQ(welcomeJoinedList({"keyd", "kmonad", "xcape"}), "keyd, kmonad, and xcape");
}

}  // namespace
}  // namespace torvane::welcome_hyper_setup_content_tests
