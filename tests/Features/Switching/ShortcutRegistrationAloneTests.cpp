/*
 * Checks the registration flow without a coordinator, wired to the other switching flows. It
 * counts registered shortcuts by kind before and after a temporary shortcut is saved, and checks
 * how the layout action key follows the app modifiers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WiredSwitchingFlows.hpp"

namespace torvane::shortcut_registration_alone_tests {
namespace {

class ShortcutRegistrationAloneTest : public testing::SwitchingFlowTest {
protected:
    // Counts by kind alone, so the tests need not know keys or registration order.
    long registered(ShortcutRegistrationOwner::Kind kind) const {
        return std::ranges::count_if(hotkeyEngine->shortcuts().registrations(), [&](const auto& r) { return r.action.kind() == kind; });
    }

    testing::WiredSwitchingFlows flows{*this, parts};
    // An alias into the flows above, which must therefore be declared first.
    ShortcutRegistration& registration = flows.registration;
};

TEST_F(ShortcutRegistrationAloneTest, APassEndsTheContinuationKeepingTheHoldAndRegistersTheTemporaryShortcuts) {
    changeSettings([](AppSettings& s) { s.bindings = {testing::SwitchingWorld::binding(1, "Mail", "org.example.mail")}; });
    registration.registerHotkeys();
    // False means that the continuation session ends but a modifier hold in progress is kept.
    EXPECT_EQ(flows.continuationResets, std::vector<bool>{false});
    EXPECT_EQ(registered(ShortcutRegistrationOwner::Kind::appBinding), 1);
    EXPECT_EQ(registered(ShortcutRegistrationOwner::Kind::temporaryShortcut), 0);
    EXPECT_TRUE(registration.registrationOutcome().failures.empty());

    // Saving a temporary shortcut runs the pass again, which now registers it.
    ASSERT_EQ(flows.temporaryShortcuts.saveTemporaryShortcut(os::vk::k, "K", runningApp("Notes"), TransientShortcutTarget::app()),
              TemporaryShortcutAssignmentResult::assigned);
    // The second false shows that saving ran a whole new pass without an explicit call.
    EXPECT_EQ(flows.continuationResets, (std::vector<bool>{false, false}));
    EXPECT_EQ(registered(ShortcutRegistrationOwner::Kind::temporaryShortcut), 1);
    EXPECT_EQ(registered(ShortcutRegistrationOwner::Kind::appBinding), 1);
}

TEST_F(ShortcutRegistrationAloneTest, TheActionKeyFollowsTheModifiers) {
    // Adds Shift to the existing modifiers instead of replacing them.
    changeSettings([](AppSettings& s) { s.appShortcutModifiers.shift = true; });
    const auto key = registration.layoutPlacementActionKey();
    EXPECT_FALSE(key.customKey);
    EXPECT_TRUE(key.usesPhysicalShiftDetection);
    // Either Shift key will do, since the right one is not required.
    EXPECT_FALSE(key.requiresRightShift);
    // Shift among the modifiers leaves the base layer usable.
    EXPECT_TRUE(registration.isShortcutLayerAvailable(HyperShortcutLayer::base));
}

}  // namespace
}  // namespace torvane::shortcut_registration_alone_tests
