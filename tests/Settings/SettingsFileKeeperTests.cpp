/*
 * Checks how the keeper protects a settings file it could not read. A failed load leaves a mark in
 * the keeper, and the next write then moves the old file aside before writing a new one in its
 * place. A later load that succeeds removes the mark. The tests therefore use one keeper for the
 * whole sequence of loads and writes.
 */
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Settings/SettingsFileKeeper.hpp"
#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::settings_file_keeper_tests {
namespace {

using namespace std::chrono_literals;

// The array and the object are never closed, so parsing this text fails.
constexpr std::string_view brokenDocument = "{\"profiles\": [";

// The fixture's folder, clock and log, without a store.
class SettingsFileKeeperTest : public testing::SettingsStoreFixture {
protected:
    // Every call returns a new keeper without a mark from earlier loads, so a test has to hold on
    // to the one it loaded with.
    SettingsFileKeeper keeper() const { return SettingsFileKeeper(repository(), appLogger, clock); }
};

TEST_F(SettingsFileKeeperTest, SetsAnUnreadableFileAsideOnceBeforeWritingOverItsPlace) {
    writeSettingsFile(brokenDocument);
    SettingsFileKeeper file = keeper();
    const auto outcome = file.load();
    EXPECT_FALSE(outcome.document);
    EXPECT_FALSE(outcome.errorDescription.empty());
    // A check reads the file and leaves the mark alone.
    EXPECT_EQ(file.validateSettingsFile().status, SettingsFileValidation::Status::invalid);
    EXPECT_EQ(readSettingsFile(), brokenDocument);

    // The clock is set after the load, so the stamp in the file name must come from the later
    // write: 8 h 15 min becomes T081500Z.
    clock.setWallNow(std::chrono::sys_days{std::chrono::year{2026} / 12 / 14} + 8h + 15min);
    file.write(SettingsDocument::defaults());
    const std::string asideName = "settings.json.unreadable-20261214T081500Z";
    EXPECT_EQ(folderFileNames(), (std::vector<std::string>{"settings.json", asideName}));
    EXPECT_EQ(readFileText(directory.path() / asideName), brokenDocument);
    EXPECT_EQ(file.setAsideSettingsFileURL(), directory.path() / asideName);
    EXPECT_EQ(readDocument(), SettingsDocument::defaults());

    // The first write used up the mark, so this one replaces the file in place and adds no second
    // copy.
    file.write(SettingsDocument::defaults());
    EXPECT_EQ(folderFileNames().size(), 2u);
}

TEST_F(SettingsFileKeeperTest, ALoadThatSucceedsAgainWritesInPlace) {
    writeSettingsFile(brokenDocument);
    SettingsFileKeeper file = keeper();
    EXPECT_FALSE(file.load().document);

    // The file is repaired from outside the keeper, which learns of it only through the next load.
    writeDocument(SettingsDocument::defaults());
    EXPECT_EQ(file.load().document, SettingsDocument::defaults());
    file.write(SettingsDocument::defaults());
    EXPECT_EQ(folderFileNames(), (std::vector<std::string>{"settings.json"}));
    EXPECT_EQ(file.setAsideSettingsFileURL(), std::nullopt);
}

TEST_F(SettingsFileKeeperTest, NeverMovesOrReplacesSomethingThatIsNotAFile) {
    // A folder at the settings path makes the load fail like a broken file would, but the write
    // must throw and leave the folder under its own name.
    std::filesystem::create_directory(settingsPath());
    SettingsFileKeeper file = keeper();
    EXPECT_FALSE(file.load().document);
    EXPECT_ANY_THROW(file.write(SettingsDocument::defaults()));
    EXPECT_TRUE(std::filesystem::is_directory(settingsPath()));
    EXPECT_EQ(folderFileNames(), (std::vector<std::string>{"settings.json"}));
}

}  // namespace
}  // namespace torvane::settings_file_keeper_tests
