/*
 * Checks how the command line tool gets its name from the program's identifier, and how a link to
 * it under the user's home is reported, installed, repaired or refused. The fixture lays out a
 * program folder with a runnable tool for each test, plus the path of a home that does not exist
 * yet, so real files and links are used without touching the user's own. Tests read the situation
 * through status(), change the disk or call installCommandLineTool, and then compare the state,
 * the texts shown and what is really on the disk.
 */
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Features/CommandAPI/CommandLineInstallStatus.hpp"
#include "Features/CommandAPI/CommandLineToolName.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::command_line_installer_tests {
namespace {

namespace fs = std::filesystem;
using Kind = CommandLineInstallState::Kind;

TEST(CommandLineToolNameTest, NamesTheToolAfterTheVariant) {
    // Only what follows "dev.brandvik.Torvane." ends up in the name, lower-cased and with other
    // characters turned into hyphens, so "Beta_2" gives "torvane-beta-2". The prefix is matched
    // with its case: "Dev.Brandvik.Torvane.debug" does not match and goes in whole. An empty rest
    // becomes "app", outer hyphens are trimmed, and letters beyond ASCII are kept and lower-cased
    // too.
    const std::vector<std::pair<std::optional<std::string_view>, std::string>> cases = {
        {std::nullopt, "torvane"},
        {"dev.brandvik.Torvane", "torvane"},
        {"dev.brandvik.Torvane.debug", "torvane-debug"},
        {"dev.brandvik.Torvane.release", "torvane-release"},
        {"dev.brandvik.Torvane.visual-inspection", "torvane-visual-inspection"},
        {"dev.brandvik.Torvane.Debug", "torvane-debug"},
        {"dev.brandvik.Torvane.Beta_2", "torvane-beta-2"},
        {"a.b.Tool_1", "torvane-a-b-tool-1"},
        {"dev.brandvik.Torvane.", "torvane-app"},
        {"Dev.Brandvik.Torvane.debug", "torvane-dev-brandvik-torvane-debug"},
        {"dev.brandvik.Torvane.--\u00c9t\u00e9--", "torvane-\u00e9t\u00e9"},
    };
    for (const auto& [identifier, name] : cases) EXPECT_EQ(commandLineToolName(identifier), name) << name;
}

// A program folder with the tool in "Helpers", and a home folder, both temporary.
class CommandLineInstallerTest : public ::testing::Test {
protected:
    // The tool has to be on the disk before forProgram runs, because the path it picks depends on
    // whether "Helpers" holds the file. The home folder is left unmade, so a first install starts
    // from nothing.
    void SetUp() override {
        fs::create_directories(program / "Helpers");
        std::ofstream(tool) << "#!/bin/sh\n";
        fs::permissions(tool, fs::perms::owner_all);
        locations = CommandLineInstallLocations::forProgram("dev.brandvik.Torvane.debug", program, home);
    }

    CommandLineInstallStatus status() const { return CommandLineInstallStatus::current(locations); }

    // Members are initialised in the order they are declared, and each path is built from those
    // above it, so this order must be kept.
    torvane::testing::TemporaryDirectory directory;
    fs::path program = directory.path() / "program";
    fs::path home = directory.path() / "home";
    fs::path tool = program / "Helpers" / "torvane-debug";
    fs::path link = home / ".local" / "bin" / "torvane-debug";
    CommandLineInstallLocations locations;
};

TEST_F(CommandLineInstallerTest, FindsTheToolBuiltWithTheProgram) {
    EXPECT_EQ(locations, (CommandLineInstallLocations{"torvane-debug", tool, link}));
    // With nothing in "Helpers" the lookup falls back to the program folder itself, even though no
    // tool exists there either.
    fs::remove(tool);
    EXPECT_EQ(CommandLineInstallLocations::forProgram("dev.brandvik.Torvane.debug", program, home).commandPath,
              program / "torvane-debug");
}

TEST_F(CommandLineInstallerTest, InstallsTheLinkCreatingTheFolder) {
    EXPECT_EQ(status().state.kind, Kind::notInstalled);
    EXPECT_EQ(status().detail(), "Install a user command at " + link.string() + ".");
    EXPECT_EQ(status().installButtonTitle(), "Install torvane-debug");
    EXPECT_TRUE(status().isInstallButtonEnabled());

    // Neither the home folder nor ".local/bin" exists at this point, so the install has to create
    // the whole chain before it can link.
    const auto installed = installCommandLineTool(locations);
    EXPECT_EQ(installed.state.kind, Kind::installed);
    EXPECT_EQ(fs::read_symlink(link), tool);
    EXPECT_EQ(installed.title(), "Installed");
    EXPECT_EQ(installed.detail(), "The torvane-debug command is installed at " + link.string() + ".");
    EXPECT_FALSE(installed.isInstallButtonEnabled());
    // Installing a second time is harmless: it gives an equal status and does not throw.
    EXPECT_EQ(installCommandLineTool(locations), installed);
    EXPECT_EQ(commandLineInstalledMessage("torvane-debug"),
              "Installed torvane-debug. Restart Terminal or make sure ~/.local/bin is on PATH.");
}

TEST_F(CommandLineInstallerTest, CountsARelativeLinkToTheToolAsInstalled) {
    fs::create_directories(link.parent_path());
    // The link's text is "../../../program/Helpers/torvane-debug", which equals the tool's path
    // only once it is resolved against the folder holding the link. Comparing the raw text would
    // report a conflict.
    fs::create_symlink(fs::relative(tool, link.parent_path()), link);
    EXPECT_EQ(status().state.kind, Kind::installed);
}

TEST_F(CommandLineInstallerTest, RepairsALinkThatPointsElsewhereOrNowhere) {
    // The first target is a real file elsewhere, the second does not exist, so a dangling link
    // must be reported and repaired just like a live one.
    for (const fs::path& elsewhere : {directory.path() / "old" / "torvane-debug", directory.path() / "missing"}) {
        fs::create_directories(link.parent_path());
        if (elsewhere.filename() != "missing") {
            fs::create_directories(elsewhere.parent_path());
            std::ofstream(elsewhere) << "old";
        }
        fs::create_symlink(elsewhere, link);

        const auto before = status();
        EXPECT_EQ(before.state, (CommandLineInstallState{
                                    Kind::conflict,
                                    CommandLineInstallConflict{CommandLineInstallConflict::Kind::symlink, elsewhere.string()}}));
        EXPECT_EQ(before.title(), "Needs Attention");
        EXPECT_EQ(before.detail(), "A different command already exists at " + link.string() + ": " + elsewhere.string());
        EXPECT_EQ(before.installButtonTitle(), "Repair torvane-debug");
        EXPECT_TRUE(before.isInstallButtonEnabled());

        EXPECT_EQ(installCommandLineTool(locations).state.kind, Kind::installed);
        EXPECT_EQ(fs::read_symlink(link), tool);
        // A repair replaces the link only; the file it used to point to has to survive.
        if (elsewhere.filename() != "missing") {
            EXPECT_TRUE(fs::is_regular_file(elsewhere));
        }
        // create_symlink fails on a path that is taken, so the repaired link must go before the
        // next pass.
        fs::remove(link);
    }
}

TEST_F(CommandLineInstallerTest, NeverReplacesAFileThatIsNotALink) {
    fs::create_directories(link.parent_path());
    std::ofstream(link) << "mine";
    EXPECT_EQ(status().state.conflict, CommandLineInstallConflict{CommandLineInstallConflict::Kind::file});
    EXPECT_EQ(status().detail(), "A different command already exists at " + link.string() + ": not a symbolic link");
    EXPECT_FALSE(status().isInstallButtonEnabled());
    try {
        installCommandLineTool(locations);
        FAIL() << "installed over a file";
    } catch (const CommandLineInstallerError& error) {
        EXPECT_EQ(error.kind(), CommandLineInstallerError::Kind::installLocationConflict);
        EXPECT_EQ(std::string(error.what()), "A different file already exists at " + link.string() + ".");
    }
    // The exception alone would not show that the file was left alone, so its content is read back
    // as well.
    std::ifstream kept(link);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");
}

TEST_F(CommandLineInstallerTest, ReportsAToolThatIsMissingOrNotExecutable) {
    fs::permissions(tool, fs::perms::owner_read | fs::perms::owner_write);
    if (status().state.kind != Kind::unavailable) GTEST_SKIP() << "Root may run any file.";
    EXPECT_EQ(status().detail(), "The torvane-debug command is not embedded in this app build.");
    EXPECT_FALSE(status().isInstallButtonEnabled());
    fs::remove(tool);
    EXPECT_EQ(status().state.kind, Kind::unavailable);
    try {
        installCommandLineTool(locations);
        FAIL() << "installed a missing tool";
    } catch (const CommandLineInstallerError& error) {
        EXPECT_EQ(std::string(error.what()), "The torvane command is not embedded in this app build.");
    }
    // symlink_status does not follow links, so a dangling link left behind by the refused install
    // would be noticed here, where a plain exists would miss it.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

TEST_F(CommandLineInstallerTest, ReportsTheSystemsOwnErrorWhenTheFolderCannotBeMade) {
    fs::create_directories(home);
    // A regular file named ".local" makes it impossible to create the folder below it. That
    // failure comes through as a filesystem_error and not as the installer's own error type, and
    // the state afterwards is still "not installed".
    std::ofstream(home / ".local") << "a file where a folder belongs";
    EXPECT_THROW(installCommandLineTool(locations), fs::filesystem_error);
    EXPECT_EQ(status().state.kind, Kind::notInstalled);
}

}  // namespace
}  // namespace torvane::command_line_installer_tests
