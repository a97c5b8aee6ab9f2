/*
 * Checks which settings file is chosen and which format it is given. Locating works from a bundle
 * identifier, the home folder and XDG_CONFIG_HOME, the last two supplied by a fake process, and
 * tries four file names in the config folder before the same four in the data folder. When none
 * exists it still answers with the first path, where a new file would go. The format depends on
 * the extension alone.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "OS/FakeProcessInfo.hpp"
#include "Settings/SettingsFile.hpp"
#include "Settings/SettingsTestSupport.hpp"

namespace torvane::settings_file_tests {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view bundleIdentifier = "dev.brandvik.Torvane.debug";

// An output stream creates the file but not its folders, so those come first. The stream is a
// temporary and closes at the end of the statement.
void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "{}";
}

struct LocateCase {
    std::string name;
    std::optional<std::string> configHome;  // "$ROOT" stands for the temporary folder
    std::optional<std::string> expectedConfigDirectory;  // relative to the temporary folder
};

TEST(SettingsFileTests, LocateProbesEightCandidatesInOrder) {
    // Where no config directory is expected, the value is ignored and only the data folder is
    // searched. That covers blank and relative values, a leading space before the slash, and a
    // home folder of an unknown user. A lone "~" stands for the home folder itself.
    const LocateCase cases[] = {
        {"unset", std::nullopt, std::nullopt},
        {"empty", "", std::nullopt},
        {"blank", "  \n", std::nullopt},
        {"relative", "config", std::nullopt},
        {"space before slash", " $ROOT/config", std::nullopt},
        {"unknown user", "~nobody-like-this-user/config", std::nullopt},
        {"tilde", "~", "home/Torvane Debug"},
        {"tilde and folder", "~/config", "home/config/Torvane Debug"},
        {"absolute", "$ROOT/xdg", "xdg/Torvane Debug"},
        {"absolute with trailing slash", "$ROOT/xdg/", "xdg/Torvane Debug"},
    };
    for (const LocateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::TemporaryDirectory root;
        os::FakeProcessInfo processInfo;
        processInfo.setHomeDirectory(root.path() / "home");
        if (c.configHome) {
            std::string value = *c.configHome;
            // Only the five characters of the marker are replaced, so a space in front of it
            // survives and keeps the value from starting with a slash.
            if (const auto at = value.find("$ROOT"); at != std::string::npos) value.replace(at, 5, root.path().string());
            processInfo.setEnvironmentValue("XDG_CONFIG_HOME", value);
        }
        std::vector<fs::path> candidates;
        std::vector<fs::path> directories;
        // The config folder goes in first because the order of this list is the expected order of
        // the search. It gives eight candidates with a config folder and four without.
        if (c.expectedConfigDirectory) directories.push_back(root.path() / *c.expectedConfigDirectory);
        directories.push_back(root.path() / "home/.local/share/Torvane Debug");
        for (const fs::path& directory : directories) {
            for (const char* name : {"settings.json", "settings.json5", "settings.yaml", "settings.yml"}) {
                candidates.push_back(directory / name);
            }
        }

        EXPECT_EQ(SettingsFile::locate(bundleIdentifier, processInfo), candidates.front());
        // All candidates exist at first. Removing each one after it has been chosen must reveal
        // the next in the list, so the loop checks the whole order and not just the first match.
        for (const fs::path& candidate : candidates) touch(candidate);
        for (const fs::path& candidate : candidates) {
            EXPECT_EQ(SettingsFile::locate(bundleIdentifier, processInfo), candidate);
            fs::remove(candidate);
        }
        EXPECT_EQ(SettingsFile::locate(bundleIdentifier, processInfo), candidates.front());
        // Existence alone counts: a folder in the way is chosen (and reading it fails later).
        fs::create_directories(candidates.back());
        EXPECT_EQ(SettingsFile::locate(bundleIdentifier, processInfo), candidates.back());
        // So is a link that leads nowhere: it is the user's file, and reading it says what is wrong.
        fs::create_symlink(root.path() / "dotfiles/settings.yaml", candidates[2]);
        // The folder made above is still there as the last candidate, so the link at index 2,
        // settings.yaml in the first directory, also has to win by its earlier place.
        EXPECT_EQ(SettingsFile::locate(bundleIdentifier, processInfo), candidates[2]);
    }
}

TEST(SettingsFileTests, LocateNamesTheVariantFolder) {
    os::FakeProcessInfo processInfo;
    // The folder does not exist, which shows that the variable is honoured without one. The last
    // part of the identifier names the variant: "release" gives "Torvane Release", and no
    // identifier gives plain "Torvane".
    processInfo.setEnvironmentValue("XDG_CONFIG_HOME", "/nonexistent-config");
    EXPECT_EQ(SettingsFile::locate(std::nullopt, processInfo), "/nonexistent-config/Torvane/settings.json");
    EXPECT_EQ(SettingsFile::locate("dev.brandvik.Torvane.release", processInfo), "/nonexistent-config/Torvane Release/settings.json");
}

TEST(SettingsFileTests, FormatFollowsTheExtension) {
    // Extensions match in any letter case, and an unknown or missing one is treated as JSON.
    const std::pair<std::string, SettingsFileFormat> cases[] = {
        {"/a/settings.json", SettingsFileFormat::json}, {"/a/settings.JSON5", SettingsFileFormat::json5},
        {"/a/settings.YaMl", SettingsFileFormat::yaml}, {"/a/settings.yml", SettingsFileFormat::yml},
        {"/a/settings.txt", SettingsFileFormat::json},  {"/a/settings", SettingsFileFormat::json},
    };
    for (const auto& [path, format] : cases) EXPECT_EQ(SettingsFile::at(path), (SettingsFile{path, format})) << path;
}

}  // namespace
}  // namespace torvane::settings_file_tests
