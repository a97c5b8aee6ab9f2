/*
 * Tests the state behind the sheet that manages settings profiles, and the row that picks a
 * profile for a display setup. The sheet works on a real settings store and keeps a selection next
 * to the store's active profile; most tests check that the two stay together after an activation,
 * creation, copy or deletion. Effects on running services go through two callbacks, recorded as
 * strings in one list so that their order can be compared. The picker row is built by a plain
 * function from its arguments and is tested separately.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Features/Settings/AutomaticProfilePickerRow.hpp"
#include "Features/Settings/ProfileManagementSheetState.hpp"
#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::profile_management_sheet_state_tests {
namespace {

// A store with three profiles (the first active) and a sheet over it that records what it asks
// of the running services.
class ProfileManagementSheetStateTest : public testing::SettingsStoreFixture {
protected:
    void SetUp() override {
        writeDocument(documentWithProfiles({{"a", "Work"}, {"b", "Home"}, {"c", "Travel"}}));
        makeStore();
        // Activated before the sheet exists, so the sheet opens with "a" selected and the call
        // list starts empty. DeletingTheActiveProfileActivatesItsSuccessor relies on this when it
        // deletes without selecting first.
        store->profiles().activateProfile("a");
        // The callbacks read the active id when they run, so "apply b" also proves that the store
        // had already switched to "b" by then.
        sheet = std::make_unique<ProfileManagementSheetState>(
            *store, ProfileSwitchActions{.resetTransientState = [this] { calls.push_back("reset"); },
                                         .applyActiveProfile = [this] { calls.push_back("apply " + store->activeProfileID()); }});
    }

    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& profile : store->profileSummaries()) result.push_back(profile.name);
        return result;
    }

    std::unique_ptr<ProfileManagementSheetState> sheet;
    std::vector<std::string> calls;
};

TEST_F(ProfileManagementSheetStateTest, ActivatingSelectsAndAppliesAlsoTheActiveProfile) {
    // "a" is already active, yet the sheet resets and applies again; switchToProfile in contrast
    // runs neither action for the active profile.
    sheet->activate("a");
    sheet->activate("b");
    EXPECT_EQ(calls, (std::vector<std::string>{"reset", "apply a", "reset", "apply b"}));
    EXPECT_EQ(sheet->selectedProfileID(), "b");
    calls.clear();
    // The reset comes before the id is known to be valid, so it is recorded even though the store
    // stays on "b".
    sheet->activate("gone");
    EXPECT_EQ(calls, (std::vector<std::string>{"reset"})) << "an unknown id applies nothing";
    EXPECT_EQ(store->activeProfileID(), "b");
}

TEST_F(ProfileManagementSheetStateTest, NewAndDuplicateAreActiveSelectedAndNamedUniquely) {
    // A new profile whose name is taken gets a number, so the second one becomes "New Profile 2".
    sheet->createEmpty();
    sheet->createEmpty();
    EXPECT_EQ(names(), (std::vector<std::string>{"Work", "Home", "Travel", "New Profile", "New Profile 2"}));
    EXPECT_EQ(sheet->selectedProfileID(), store->activeProfileID());

    sheet->activate("a");
    // Each copy is appended and becomes the selection. Five profiles exist at this point, so the
    // first copy lands at index 5 and the second one behind it.
    sheet->duplicateSelected();
    sheet->duplicateSelected();
    EXPECT_EQ(names().back(), "Work Copy Copy") << "the second copies the copy";
    EXPECT_EQ(names()[5], "Work Copy");
    EXPECT_EQ(sheet->selectedProfileID(), store->activeProfileID());
    EXPECT_EQ(calls.back(), "apply " + store->activeProfileID());
}

TEST_F(ProfileManagementSheetStateTest, DeletingTheActiveProfileActivatesItsSuccessor) {
    // With a, b and c in the list, deleting "a" activates the profile that moves into its place,
    // "b". Further down "c" is the last one and has no successor, so the choice falls back to the
    // new last profile.
    sheet->deleteSelected();
    EXPECT_EQ(names(), (std::vector<std::string>{"Home", "Travel"}));
    EXPECT_EQ(store->activeProfileID(), "b");
    EXPECT_EQ(sheet->selectedProfileID(), "b");
    EXPECT_EQ(calls, (std::vector<std::string>{"apply b"})) << "no transient reset for a delete";

    sheet->activate("c");
    calls.clear();
    sheet->deleteSelected();
    EXPECT_EQ(store->activeProfileID(), "b") << "the new last one";
    EXPECT_FALSE(sheet->canDelete()) << "one profile is left";
    // The call itself refuses to remove the last profile and does not depend on the caller asking
    // canDelete first.
    sheet->deleteSelected();
    EXPECT_EQ(names(), (std::vector<std::string>{"Home"}));
}

TEST_F(ProfileManagementSheetStateTest, RenamingInPlaceGoesThroughTheStore) {
    sheet->startRenaming("b");
    EXPECT_EQ(sheet->renamingProfileID(), "b");
    EXPECT_EQ(store->activeProfileID(), "b") << "a double click selects first";
    // The surrounding spaces are trimmed to "work", which collides with "Work" because case is
    // ignored, so the number 2 is added.
    sheet->commitRename("b", "  work ");
    EXPECT_EQ(names()[1], "work 2");
    EXPECT_FALSE(sheet->renamingProfileID());

    // A cancelled rename can be started again, and neither the cancel nor the later switch to the
    // details changes the stored name.
    sheet->startRenaming("c");
    sheet->cancelRename();
    sheet->startRenaming("c");
    sheet->edit("a");
    EXPECT_FALSE(sheet->renamingProfileID()) << "opening details ends a rename unsaved";
    EXPECT_EQ(names()[2], "Travel");
}

TEST_F(ProfileManagementSheetStateTest, DetailsStoreNameAndIconOnlyOnDone) {
    sheet->edit("c");
    ASSERT_TRUE(sheet->profileToEdit());
    // A name of nothing but spaces falls back to "Profile", while the icon is stored as chosen.
    sheet->commitDetails("   ", SettingsProfileIcon::flame);
    EXPECT_FALSE(sheet->profileToEdit());
    const auto travel = store->profileSummaries()[2];
    EXPECT_EQ(travel.name, "Profile");
    EXPECT_EQ(travel.icon, SettingsProfileIcon::flame);

    const auto signalsBefore = settingsChangedSignals().size();
    sheet->edit("c");
    sheet->commitDetails("Profile", SettingsProfileIcon::flame);
    EXPECT_EQ(settingsChangedSignals().size(), signalsBefore) << "unchanged: nothing saved";
}

TEST_F(ProfileManagementSheetStateTest, TheSelectionFollowsTheActiveProfile) {
    // This switch goes past the sheet, which therefore has to be told through activeProfileChanged
    // before its selection is checked.
    store->profiles().activateProfile("c");
    sheet->activeProfileChanged();
    EXPECT_EQ(sheet->selectedProfileID(), "c");
}

struct PickerCase {
    // Becomes part of the test name, where GoogleTest accepts just letters, digits and
    // underscores.
    const char* name;
    bool isEnabled;
    // May hold an id that is not among the profiles, such as "x" for a profile that was deleted
    // after it was chosen.
    std::optional<std::string> selected;
    std::string description;
    bool needsAttention;
    std::string menuText;
};

class AutomaticProfilePickerRowCases : public ::testing::TestWithParam<PickerCase> {};

TEST_P(AutomaticProfilePickerRowCases, DescribeTheChoice) {
    const std::vector<SettingsProfileSummary> profiles{{.id = "a", .name = "Work"}, {.id = "b", .name = "Home"}};
    const auto row = makeAutomaticProfilePickerRow(AutomaticProfileDisplaySetup::builtInDisplayOnly, GetParam().isEnabled,
                                                   profiles, GetParam().selected);
    EXPECT_EQ(row.title, "Built-in display only");
    EXPECT_EQ(row.description, GetParam().description);
    EXPECT_EQ(row.needsAttention, GetParam().needsAttention);
    EXPECT_EQ(row.menuText, GetParam().menuText);
    EXPECT_EQ(row.isMenuEnabled, GetParam().isEnabled);
    ASSERT_EQ(row.items.size(), 2u);
    // An empty optional never equals "b", so the rows with nothing chosen expect an unchecked
    // item.
    EXPECT_EQ(row.items[1].isChecked, GetParam().selected == "b");
}

// A missing choice needs attention just while the feature is on, but a choice that no longer
// exists needs it even while off. In both cases the menu shows "Choose Profile", as there is no
// name to display.
INSTANTIATE_TEST_SUITE_P(
    Table, AutomaticProfilePickerRowCases,
    ::testing::Values(
        PickerCase{"OffNothingChosen", false, std::nullopt, "Profile used while only this computer's built-in display is connected.", false, "Choose Profile"},
        PickerCase{"OnNothingChosen", true, std::nullopt, "Choose a Profile for this display setup.", true, "Choose Profile"},
        PickerCase{"GoneWhileOff", false, "x", "The selected Profile is no longer available. Choose another Profile.", true, "Choose Profile"},
        PickerCase{"Chosen", true, "b", "Profile used while only this computer's built-in display is connected.", false, "Home"}),
    [](const ::testing::TestParamInfo<PickerCase>& info) { return std::string(info.param.name); });

TEST(AutomaticProfilePickerRowTest, TheExternalRowHasItsOwnTexts) {
    const auto row = makeAutomaticProfilePickerRow(AutomaticProfileDisplaySetup::externalDisplay, false, {}, std::nullopt);
    EXPECT_EQ(row.title, "External display connected");
    EXPECT_EQ(row.description, "Profile used while any external display is connected.");
}

}  // namespace
}  // namespace torvane::profile_management_sheet_state_tests
