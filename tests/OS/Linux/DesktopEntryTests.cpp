/*
 * Covers a desktop entry's way from struct to file text and back, and the reading and writing of
 * the files themselves. The program path passes through two layers of escaping: the quoting of the
 * Exec value and, over it, the escaping used for values in the file. Writing applies both;
 * parseDesktopEntryGroup takes off the outer layer and desktopEntryExecProgram the inner one, so
 * the two must be called in that order.
 */
#include "OS/Linux/DesktopEntry.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Foundation/AtomicFile.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::os::desktop_entry_tests {
namespace {

namespace fs = std::filesystem;

// Gives a valid entry with one field code and one type, so that a test changes only what it is
// about.
DesktopEntry entryFor(fs::path executable) {
    return DesktopEntry{.name = "Torvane Debug", .executable = std::move(executable), .fieldCodes = {"%U"},
                        .mimeTypes = {"x-scheme-handler/torvane-debug"}};
}

TEST(DesktopEntryTest, WritesTheStandardKeys) {
    auto entry = entryFor("/opt/Torvane/bin/torvane");
    entry.comment = "Switch apps";
    entry.noDisplay = true;
    entry.extraKeys = {{"X-GNOME-Autostart-enabled", "true"}};
    // The whole text is compared, so the order of the keys counts too: extra keys come last. A
    // list ends with a semicolon even when it has one member.
    EXPECT_EQ(desktopEntryText(entry),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Version=1.5\n"
              "Name=Torvane Debug\n"
              "Comment=Switch apps\n"
              "Exec=/opt/Torvane/bin/torvane %U\n"
              "Terminal=false\n"
              "NoDisplay=true\n"
              "MimeType=x-scheme-handler/torvane-debug;\n"
              "X-GNOME-Autostart-enabled=true\n");
}

TEST(DesktopEntryTest, ReservedCharactersOfTheProgramPathAreEscapedAndReadBackWhole) {
    // A backslash in the path is doubled by the quoting and each of the two is doubled again for
    // the file, which makes four. A dollar sign gets one backslash from the quoting, and the file
    // form doubles that one. A percent sign is doubled but needs no quotes; only the blank in
    // "100% sure" brings them.
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/opt/torvane-1.0/bin/torvane", "/opt/torvane-1.0/bin/torvane"},
        {"/home/a b/torvane", R"("/home/a b/torvane")"},
        {"/home/q\"uote/torvane", R"("/home/q\\"uote/torvane")"},
        {"/home/$HOME/torvane", R"("/home/\\$HOME/torvane")"},
        {"/home/`tick`/torvane", R"("/home/\\`tick\\`/torvane")"},
        {"/home/back\\slash/torvane", R"("/home/back\\\\slash/torvane")"},
        {"/home/100%/torvane", "/home/100%%/torvane"},
        {"/home/100% sure/torvane", R"("/home/100%% sure/torvane")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(desktopEntryExecArgument(c.path), c.exec);
        // Reads the path back through both layers, so an escape that one side writes and the other
        // does not undo shows up here.
        const auto keys = parseDesktopEntryGroup(desktopEntryText(entryFor(c.path)));
        ASSERT_TRUE(keys.contains("Exec"));
        EXPECT_EQ(desktopEntryExecProgram(keys.at("Exec")), c.path);
    }
}

TEST(DesktopEntryTest, ValuesReadBackWithTheirSpacesAndBackslashes) {
    DesktopEntry entry = entryFor("/opt/torvane");
    // The reader strips blanks around a value, so those at either end are written as \s. The two
    // blanks inside the name are kept as they are.
    entry.name = " Torvane  Debug ";
    entry.comment = "  ";
    // The backslash of x\s has to be doubled in the file, or the reader would turn \s into a
    // blank.
    entry.mimeTypes = {" x-scheme-handler/a", "x\\s"};
    entry.extraKeys = {{"X-Note", "ends with a space "}};
    const std::string text = desktopEntryText(entry);
    EXPECT_NE(text.find("Name=\\sTorvane  Debug\\s\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Comment=\\s\\s\n"), std::string::npos) << text;
    EXPECT_NE(text.find("MimeType=\\sx-scheme-handler/a;x\\\\s;\n"), std::string::npos) << text;

    const auto keys = parseDesktopEntryGroup(text);
    EXPECT_EQ(keys.at("Name"), " Torvane  Debug ");
    EXPECT_EQ(keys.at("Comment"), "  ");
    // Parsing undoes the escapes but does not split lists: the value stays one string with its
    // semicolons.
    EXPECT_EQ(keys.at("MimeType"), " x-scheme-handler/a;x\\s;");
    EXPECT_EQ(keys.at("X-Note"), "ends with a space ");
}

TEST(DesktopEntryTest, ValuesThatWouldBreakTheFileAreRefused) {
    // A line break inside a value would start a new line of the file: the first case would add a
    // second Exec key, the third would open another group. The message for an extra key names that
    // key, here Hidden.
    const struct {
        DesktopEntry entry;
        const char* message;
    } cases[] = {
        {entryFor("/opt/torvane\nExec=/bin/sh"), "The desktop entry's program path contains a control character."},
        {entryFor("torvane"), "The desktop entry's program path \"torvane\" is not absolute."},
        {DesktopEntry{.name = "Torvane\n[Desktop Action x]", .executable = "/opt/torvane"},
         "The desktop entry's name contains a control character."},
        {DesktopEntry{.name = "Torvane", .executable = "/opt/torvane", .extraKeys = {{"Hidden", "false\tx"}}},
         "The desktop entry's Hidden contains a control character."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            (void)desktopEntryText(c.entry);
            // Without this, an entry that is accepted would pass the test unnoticed.
            ADD_FAILURE() << "The entry was written.";
        } catch (const DesktopEntryError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(DesktopEntryTest, ReadsOnlyTheMainGroupsUnlocalizedKeys) {
    // Keys of the groups before and after are skipped, and so are Name[de] and the line without an
    // equals sign. Blanks around the equals sign do not count. Of two Hidden lines the first wins.
    // In the comment \s becomes a blank, \n a line break and a double backslash a single one.
    const auto keys = parseDesktopEntryGroup(
        "# written by hand\n"
        "[Desktop Action open]\nExec=/bin/false\n"
        "[Desktop Entry]\n"
        "Name = Torvane\n"
        "Name[de]=Torvane DE\n"
        "Comment=line\\sone\\nline two\\\\\n"
        "Hidden=true\n"
        "Hidden=false\n"
        "not a key\n"
        "[Other Group]\nX-Extra=1\n");
    EXPECT_EQ(keys, (std::map<std::string, std::string, std::less<>>{
                        {"Name", "Torvane"}, {"Comment", "line one\nline two\\"}, {"Hidden", "true"}}));
}

TEST(DesktopEntryTest, ExecProgramOfUnquotedAndMalformedValues) {
    EXPECT_EQ(desktopEntryExecProgram("/usr/bin/torvane --flag %U"), "/usr/bin/torvane");
    EXPECT_EQ(desktopEntryExecProgram("torvane%%x"), "torvane%x");
    EXPECT_EQ(desktopEntryExecProgram("  "), std::nullopt);
    EXPECT_EQ(desktopEntryExecProgram("\"/no/closing quote"), std::nullopt);
    // Empty quotes form an argument, but an empty one names no program.
    EXPECT_EQ(desktopEntryExecProgram("\"\" %U"), std::nullopt);
}

TEST(DesktopEntryTest, ReadsRegularFilesWithinTheLimitOnly) {
    testing::TemporaryDirectory folder;
    const fs::path regular = folder.path() / "regular.desktop";
    writeFileAtomically(regular, "[Desktop Entry]\nName=Torvane\n");
    const fs::path link = folder.path() / "link.desktop";
    fs::create_symlink(regular, link);
    const fs::path dangling = folder.path() / "dangling.desktop";
    fs::create_symlink(folder.path() / "missing", dangling);
    // Opening a pipe for reading normally waits for a writer, so a reader that did not rule pipes
    // out could hang here.
    const fs::path pipe = folder.path() / "pipe.desktop";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path directory = folder.path() / "directory.desktop";
    fs::create_directory(directory);
    const fs::path large = folder.path() / "large.desktop";
    writeFileAtomically(large, "[Desktop Entry]\nName=" + std::string(100, 'x') + "\n");

    EXPECT_EQ(readDesktopEntryFile(regular)->at("Name"), "Torvane");
    EXPECT_EQ(readDesktopEntryFile(link)->at("Name"), "Torvane");
    for (const auto& path : {dangling, pipe, directory, folder.path() / "missing.desktop"}) {
        SCOPED_TRACE(path.string());
        EXPECT_EQ(readDesktopEntryFile(path), std::nullopt);
    }
    // The file has 122 bytes: over the limit of 64, under that of 1024. Beyond the limit there is
    // no result at all, not a shortened one.
    EXPECT_EQ(readDesktopEntryFile(large, 64), std::nullopt);
    EXPECT_TRUE(readDesktopEntryFile(large, 1024).has_value());
}

TEST(DesktopEntryTest, WritesOnlyWhenTheTextChanges) {
    testing::TemporaryDirectory folder;
    // The test does not make the applications folder, so the first write has to.
    const fs::path file = folder.path() / "applications" / "dev.brandvik.Torvane.debug.desktop";
    EXPECT_TRUE(writeDesktopEntryIfChanged(file, entryFor("/opt/torvane")));
    const auto written = fs::last_write_time(file);
    EXPECT_FALSE(writeDesktopEntryIfChanged(file, entryFor("/opt/torvane")));
    // The unchanged time shows that the file was left alone, beyond what the returned false says.
    EXPECT_EQ(fs::last_write_time(file), written);
    EXPECT_TRUE(writeDesktopEntryIfChanged(file, entryFor("/usr/local/bin/torvane")));
    EXPECT_EQ(readFile(file), desktopEntryText(entryFor("/usr/local/bin/torvane")));
}

}  // namespace
}  // namespace torvane::os::desktop_entry_tests
