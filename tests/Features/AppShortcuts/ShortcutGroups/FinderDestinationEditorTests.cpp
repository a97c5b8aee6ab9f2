/*
 * Drives a draft of a folder destination, the row helpers and the writer against real folders in
 * the fixture's directory. A draft is built from a stored destination or from nothing, takes a
 * folder, a name and a shortcut, and yields a destination on save only when it has a folder it can
 * keep. The writer then puts destinations into the settings store and reports through two
 * callbacks. Drafts, rows and the helper below share one reference store, so a folder recorded in
 * one place can be resolved in another.
 */
#include "Features/AppShortcuts/ShortcutGroups/FinderDestinationEditor.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "Features/AppShortcuts/Bindings/AppShortcutsListTestSupport.hpp"
#include "OS/Linux/LinuxFolderReferences.hpp"
#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::finder_destination_editor_tests {
namespace {

using testing::binding;
using testing::identity;
using testing::uuid;

class FinderDestinationEditorTest : public testing::SettingsStoreFixture {
protected:
    // Makes the folder on disk first, because a path that does not exist cannot be turned into a
    // folder reference.
    std::filesystem::path folder(const std::string& name) {
        const auto path = directory.path() / name;
        std::filesystem::create_directories(path);
        return path;
    }
    // The folder at the path must exist already: the check on the reference does not end the test,
    // and the next lines dereference it. A key must be one of the names in the key table, since
    // the lookup throws for an unknown one.
    DestinationBinding destination(int id, const std::filesystem::path& path, std::optional<std::string> key = std::nullopt) {
        auto reference = FinderFolderReference::make(FileURL::fromPath(path, true), references);
        EXPECT_TRUE(reference);
        DestinationBinding d;
        d.id = uuid(id);
        d.folder = *reference;
        if (key) d.keyBinding = KeyBinding{KeyBinding::keyCodesByName().at(*key), *key};
        return d;
    }

    // Takes its path from the inherited directory, which is ready by then because base classes are
    // constructed before members.
    os::LinuxFolderReferences references{directory.path()};
};

TEST_F(FinderDestinationEditorTest, AddModeSuggestsTheFolderNameAndSavesTrimmedNames) {
    auto draft = FinderDestinationDraft::make(std::nullopt, references, uuid(9));
    EXPECT_EQ(draft.suggestedName(), "Folder name");
    EXPECT_EQ(draft.save(references), std::nullopt) << "no folder, no save";

    draft.chooseFolder(FileURL::fromPath(folder("Projects"), true));
    EXPECT_EQ(draft.suggestedName(), "Projects");
    // Three spaces trim to nothing, so no custom name is stored and the display name falls back to
    // the folder's.
    draft.displayName = "   ";
    auto saved = draft.save(references);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->id, uuid(9));
    EXPECT_EQ(saved->customDisplayName, std::nullopt);
    EXPECT_EQ(saved->displayName(), "Projects");

    draft.displayName = " Work ";
    EXPECT_EQ(draft.save(references)->customDisplayName, "Work");
    EXPECT_EQ(draft.effectiveName(), "Work");
}

TEST_F(FinderDestinationEditorTest, AFolderThatCannotBeKeptLeavesAMessageUntilAnotherIsChosen) {
    auto draft = FinderDestinationDraft::make(std::nullopt, references, uuid(1));
    // This folder is never created, so the draft has nothing it could save.
    draft.chooseFolder(FileURL::fromPath(directory.path() / "gone", true));
    EXPECT_EQ(draft.save(references), std::nullopt);
    EXPECT_EQ(draft.errorMessage, "Torvane could not save this folder.");
    draft.displayName = "x";
    EXPECT_TRUE(draft.errorMessage) << "editing the name keeps the message";
    draft.chooseFolder(FileURL::fromPath(folder("Here"), true));
    EXPECT_EQ(draft.errorMessage, std::nullopt);
}

TEST_F(FinderDestinationEditorTest, RowsShowAMovedFolderWhereItIsAndAMissingOneAsMissing) {
    const auto moved = destination(1, folder("Before"));
    // The rename comes after the reference was made, so the path known at that time is out of date
    // and the folder has to be found by other means.
    std::filesystem::rename(directory.path() / "Before", directory.path() / "After");
    EXPECT_EQ(resolvedFolderURL(moved.folder, references).path(), directory.path() / "After");
    EXPECT_TRUE(isFolderAvailable(moved.folder, references));

    const auto missing = destination(2, folder("Deleted"));
    std::filesystem::remove(directory.path() / "Deleted");
    EXPECT_FALSE(isFolderAvailable(missing.folder, references));

    auto file = destination(3, folder("File"));
    std::filesystem::remove(directory.path() / "File");
    std::ofstream(directory.path() / "File") << "x";
    // Without bookmark data the folder cannot be traced by it, and at the old path there is now a
    // regular file. Mere existence is therefore not enough to count as available.
    file.folder.bookmarkData.clear();
    EXPECT_FALSE(isFolderAvailable(file.folder, references)) << "a file where the folder was";
}

TEST_F(FinderDestinationEditorTest, TheConflictMarkComparesKeyAndLayerWithOtherOwnersOnly) {
    makeStore();
    // Mail holds M, and the checks below treat that binding as being on the base layer.
    store->setSettingsThroughKeyPath(&AppSettings::bindings, {binding(5, identity("Mail", "org.mail"), "M")});
    const auto own = destination(1, folder("Docs"), "D");
    store->shortcuts().saveDestinationBinding(own);

    auto draft = FinderDestinationDraft::make(own, references, uuid(9));
    EXPECT_FALSE(draft.hasShortcutConflict(*store)) << "its own saved shortcut";
    draft.displayName = "Renamed";
    EXPECT_FALSE(draft.hasShortcutConflict(*store));
    draft.recordShortcut(KeyBinding{KeyBinding::keyCodesByName().at("M"), "M"}, HyperShortcutLayer::base);
    EXPECT_TRUE(draft.hasShortcutConflict(*store)) << "an app binding on the same layer";
    draft.recordShortcut(KeyBinding{KeyBinding::keyCodesByName().at("M"), "M"}, HyperShortcutLayer::second);
    EXPECT_FALSE(draft.hasShortcutConflict(*store)) << "the other layer";
    // The layer recorded last was the second one, so this shows that clearing resets the layer as
    // well as the key.
    draft.clearShortcut();
    EXPECT_EQ(draft.shortcutLayer, HyperShortcutLayer::base);
}

TEST_F(FinderDestinationEditorTest, WritesClearThePendingSelectionStoreAndRegister) {
    makeStore();
    std::vector<std::string> calls;
    // The register callback logs the number of stored destinations at the moment it runs. The log
    // thus shows the order inside each write: had registration come before storing, the first save
    // would log "register 0".
    const FinderDestinationWriter writer(
        *store, {.clearPendingShortcutGroupSelection = [&] { calls.push_back("clear"); },
                 .registerHotkeys = [&] { calls.push_back("register " + std::to_string(store->settings().destinationBindings.size())); }});
    writer.save(destination(1, folder("A")));
    writer.save(destination(2, folder("B")));
    writer.updateKey(store->settings().destinationBindings.front(), KeyBinding{2, "D"}, HyperShortcutLayer::second);
    EXPECT_EQ(store->settings().destinationBindings.front().shortcutLayer, HyperShortcutLayer::second);
    EXPECT_EQ(store->settings().destinationBindings.front().id, uuid(1)) << "editing keeps the place";
    writer.remove(uuid(1));
    EXPECT_EQ(store->settings().destinationBindings.size(), 1u);
    // Four writes give two entries each. Changing the key leaves the count at 2, and removing a
    // destination brings it down to 1.
    EXPECT_EQ(calls, (std::vector<std::string>{"clear", "register 1", "clear", "register 2", "clear", "register 2", "clear", "register 1"}));
}

}  // namespace
}  // namespace torvane::finder_destination_editor_tests
