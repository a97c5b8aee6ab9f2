/*
 * Pins the texts and the identity of shortcut registration owners. An owner is a kind, for some
 * kinds together with an ID, and its identifier, log text and kind name all derive from that.
 * Equality and hashing have to take in the kind as well as the ID. A registration failure takes
 * its own ID from its owner, whatever title it shows.
 */
#include <functional>

#include <gtest/gtest.h>

#include "Platform/Hotkeys/ShortcutRegistrationFailure.hpp"
#include "Platform/Hotkeys/ShortcutRegistrationOwner.hpp"

namespace torvane::shortcut_registration_owner_tests {
namespace {

const Uuid someID = Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f").value();
// In upper case although the ID is parsed from lower case: the texts use the normalised form, not
// the input.
const std::string idText = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";

TEST(ShortcutRegistrationOwnerTests, DerivesItsThreeTexts) {
    using Owner = ShortcutRegistrationOwner;
    struct Case {
        Owner owner;
        std::string identifier;
        std::string logDescription;
        std::string kindName;
    };
    // The three texts do not share one pattern, so none can be derived from another. An app
    // binding logs its bare ID, a shortcut group logs as "app-group", and a temporary shortcut is
    // called transient outside its identifier. Kinds without an ID use fixed words.
    const Case cases[] = {
        {Owner::appBinding(someID), "app-binding:" + idText, idText, "appShortcut"},
        {Owner::destinationBinding(someID), "destination-binding:" + idText, "destination:" + idText, "destinationShortcut"},
        {Owner::shortcutGroup(someID), "shortcut-group:" + idText, "app-group:" + idText, "shortcutGroup"},
        {Owner::temporaryShortcut(someID), "temporary-shortcut:" + idText, "transientAppShortcut:" + idText, "transientAppShortcut"},
        {Owner::cycleAppWindows(), "cycle-app-windows", "cycleAppWindows", "cycleAppWindows"},
        {Owner::cycleWorkspaceWindows(), "cycle-workspace-windows", "cycleWorkspaceWindows", "cycleWorkspaceWindows"},
        {Owner::windowHistoryBack(), "window-history-back", "windowHistoryBack", "windowHistoryBack"},
        {Owner::windowHistoryForward(), "window-history-forward", "windowHistoryForward", "windowHistoryForward"},
        {Owner::layoutCreator(), "layout-creator", "layoutCreatorShortcut", "layoutCreatorShortcut"},
        {Owner::quickLayoutHold(), "quick-layout-hold", "quickLayoutHold", "quickLayoutHold"},
        {Owner::tidyUp(), "tidy-up", "quickLayoutTidyUp", "quickLayoutTidyUpShortcut"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.owner.identifier(), c.identifier);
        EXPECT_EQ(c.owner.logDescription(), c.logDescription);
        EXPECT_EQ(c.owner.kindName(), c.kindName);
    }
}

TEST(ShortcutRegistrationOwnerTests, OwnersOfDifferentKindsWithOneIDDiffer) {
    const auto app = ShortcutRegistrationOwner::appBinding(someID);
    const auto group = ShortcutRegistrationOwner::shortcutGroup(someID);
    EXPECT_NE(app, group);
    // Unequal values may share a hash in general; this asks that the kind goes into it, so that
    // two owners with one ID do not collide as a matter of course.
    EXPECT_NE(std::hash<ShortcutRegistrationOwner>{}(app), std::hash<ShortcutRegistrationOwner>{}(group));
    EXPECT_EQ(app, ShortcutRegistrationOwner::appBinding(someID));
    EXPECT_NE(app, ShortcutRegistrationOwner::appBinding(Uuid()));
}

TEST(ShortcutRegistrationOwnerTests, FailuresOfOneOwnerShareTheirID) {
    const ShortcutRegistrationFailure first{ShortcutRegistrationOwner::tidyUp(), "Tidy Up", "⌘⌃⌥T"};
    const ShortcutRegistrationFailure second{ShortcutRegistrationOwner::tidyUp(), "Tidy windows", "⌘⌃⌥T"};
    EXPECT_EQ(first.id(), "tidy-up");
    EXPECT_EQ(first.id(), second.id());
    // The title still counts in the comparison, so equal IDs do not make two failures equal.
    EXPECT_NE(first, second);
}

}  // namespace
}  // namespace torvane::shortcut_registration_owner_tests
