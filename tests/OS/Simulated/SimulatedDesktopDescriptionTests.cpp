/*
 * Checks how desktop descriptions written as YAML or JSON become a simulated desktop, and how a
 * live desktop becomes a description again. Text is parsed into a description, a SimulatedDesktop
 * is seeded from it, and the tests then question that desktop or compare the message of a
 * DesktopDescriptionError. Desktops are driven by the clock and executor of the fixture. Several
 * tests read the default desktop file and one reads the README, both from the source tree, so an
 * edit to either can fail a test here without any code change.
 */
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "Foundation/JsonCodec.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/YamlCoder.hpp"
#include "OS/Simulated/DesktopDescription.hpp"
#include "OS/Simulated/SimulatedDesktop.hpp"

namespace torvane::os::simulated_desktop_description_tests {
namespace {

std::filesystem::path defaultDesktopFile() {
    // The source folder comes from the build: with ccache's base_dir, __FILE__ is relative to the
    // build folder and so does not name the file from where the tests run.
    return std::filesystem::path(TORVANE_SOURCE_DIR) / "resources/desktop/default-desktop.yaml";
}

class SimulatedDesktopDescriptionTest : public ::testing::Test {
protected:
    // The clock is built from the executor, so the executor has to be declared first; members are
    // constructed in this order and destroyed in reverse.
    ManualExecutor executor;
    ManualClock clock{executor};
};

// The README's example commands name apps that run on the default desktop, so a newcomer who types
// them sees them work.
TEST_F(SimulatedDesktopDescriptionTest, TheAppsTheReadmeNamesRunOnTheDefaultDesktop) {
    // A README that cannot be opened gives an empty text, which then fails at the assertions on
    // the sentence below.
    std::ifstream readme(std::filesystem::path(TORVANE_SOURCE_DIR) / "README.md");
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
    // The text wraps, so lines are joined before the sentence is looked for.
    std::ranges::replace(text, '\n', ' ');
    // The sentence is matched literally, so rewording it in the README means changing this string
    // and the closing phrase too.
    const std::string opening = "The app names are those of the desktop it runs on: ";
    const auto start = text.find(opening);
    // If the opening was not found, start is npos and this search finds nothing either, so both
    // results can be checked afterwards.
    const auto end = text.find(" on the default simulated desktop", start);
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // Cuts out what lies between the two phrases. The opening has 51 characters, so with start at
    // 100 and end at 180 the names begin at 151 and take 180 - 100 - 51 = 29 characters.
    const std::string names = text.substr(start + opening.size(), end - start - opening.size());
    const SimulatedDesktop desktop(clock, executor, loadDesktopDescription(defaultDesktopFile()));
    int named = 0;
    // Walks the quoted names pair by pair. In "A", "B" the first pair is at 0 and 2; the body then
    // sets quote to 2, so the next search starts at 3 and finds the opening quote at 5. Without
    // that step the closing quote would be taken for the start of a name.
    for (auto quote = names.find('"'); quote != std::string::npos; quote = names.find('"', quote + 1)) {
        const auto close = names.find('"', quote + 1);
        ASSERT_NE(close, std::string::npos) << names;
        const std::string name = names.substr(quote + 1, close - quote - 1);
        EXPECT_TRUE(desktop.pidOfApp(name).has_value()) << "\"" << name << "\" does not run on the default desktop";
        ++named;
        quote = close;
    }
    // Without a lower bound the test would pass on a sentence that quotes no names at all, since
    // the loop would check nothing.
    EXPECT_GE(named, 4) << names;
}

TEST_F(SimulatedDesktopDescriptionTest, DefaultDesktopSeedsTwoDisplaysAndItsApps) {
    // The titles, app names and pid 402 used below are literals that have to agree with the
    // default desktop file.
    const auto description = loadDesktopDescription(defaultDesktopFile());
    SimulatedDesktop desktop(clock, executor, description);

    ASSERT_EQ(desktop.displays().size(), 2U);
    EXPECT_EQ(desktop.activeSpace(), 1U);
    EXPECT_EQ(desktop.frontmostApp(), desktop.pidOfApp("Browser"));
    EXPECT_EQ(desktop.focusedWindow(402), desktop.windowTitled("Start Page"));
    // The frontmost app's windows stand in front of everything else.
    EXPECT_EQ(desktop.zOrder().front(), *desktop.windowTitled("Start Page"));
    // A window on the hidden Space 2 exists, but its app's window list leaves it out.
    const auto readingList = *desktop.windowTitled("Reading List");
    EXPECT_EQ(desktop.window(readingList).state.space, 2U);
    const auto windows = desktop.accessibility().copyAttributeValue(AXElement::application(402), AXAttribute::windows);
    ASSERT_TRUE(windows.has_value());
    EXPECT_EQ(std::get<std::vector<AXElement>>(*windows).size(), 2U);
    // Installed apps that do not run are in the folder tree only.
    EXPECT_FALSE(desktop.pidOfApp("Calendar"));
    // The bundle is found through its folder, so an app can be readable here while having no pid.
    EXPECT_TRUE(desktop.bundleReader().readBundle("/Applications/Calendar.app"));
}

TEST_F(SimulatedDesktopDescriptionTest, DescriptionRoundTripsThroughYaml) {
    SimulatedDesktop first(clock, executor, loadDesktopDescription(defaultDesktopFile()));
    // Change the desktop a little, so that the round trip carries live state too.
    first.activateApp(517);
    // Display 1 goes to Space 2, which differs from the Space 1 that the default desktop starts
    // on, so a lost current Space would show up at the end.
    first.switchSpace(1, 2);
    first.windowFrames().setWindowFrame(*first.windowTitled("notes.txt"), Rect(2000, 100, 640, 480));
    // And the ways a window takes frames written to it.
    const auto notes = *first.windowTitled("notes.txt");
    // The frame of 640 by 480 written above lies within these limits, and it was written before
    // the window is told to refuse frames, so frame and limits agree in the description.
    first.windowFrames().setWindowSizeLimits(notes, Size{300, 200}, Size{900, 700});
    first.windowFrames().setWindowRefusesFrameWrites(notes, true);
    first.windowFrames().setWindowSettleDelay(notes, std::chrono::milliseconds(34));
    first.windowFrames().setWindowMovesBack(notes, 2);
    first.windowFrames().setWindowRefusesMinimizing(notes, true);
    // Taken after all the changes, since this copy is what both comparisons below are measured
    // against.
    const auto described = first.description();

    // Goes through real text, so a field dropped or altered by the JSON conversion, the YAML
    // writer or either parser makes the two descriptions differ.
    const auto reread = parseDesktopDescription(parseYaml(emitYaml(toJson(described))));
    EXPECT_EQ(reread, described);
    SimulatedDesktop second(clock, executor, reread);
    // Seeding is covered here: a field that parses well but is not applied to the new desktop is
    // missing when that desktop describes itself.
    EXPECT_EQ(second.description(), described);
    // The live state is asked directly as well, because a field that description() left out on
    // both sides would still compare equal.
    EXPECT_EQ(second.frontmostApp(), 517);
    EXPECT_EQ(second.currentSpace(1), 2U);
}

TEST_F(SimulatedDesktopDescriptionTest, BadDescriptionsAreRefusedWithTheirPlace) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message names the place of the fault as a path with indexes from zero, so
    // displays[1].spaces is the second display's list. Several cases give windows but no displays
    // and still expect a different complaint: a missing display is not a parsing error but is
    // found when seeding.
    const Case cases[] = {
        {R"([1, 2])", "The desktop description is not valid: the document must be a mapping."},
        {R"({"displayz": []})", "The desktop description is not valid: displayz is not a known key."},
        {R"({"displays": [{"spaces": [1]}]})", "The desktop description is not valid: displays[0].frame is required."},
        {R"({"displays": [{"frame": [0, 0, 10]}]})",
         "The desktop description is not valid: displays[0].frame must be a list of four numbers: x, y, width and "
         "height."},
        {R"({"displays": [{"frame": [10, 0, 100, 100]}]})",
         "The desktop description is not valid: displays[0].frame must start at 0, 0: the first display is the "
         "primary one."},
        {R"({"displays": [{"frame": [0, 0, 100, 100], "spaces": [1]}, {"frame": [100, 0, 100, 100], "spaces": [1]}]})",
         "The desktop description is not valid: displays[1].spaces repeats Space 1."},
        {R"({"displays": [{"frame": [0, 0, 100, 100], "spaces": [1], "currentSpace": 2}]})",
         "The desktop description is not valid: displays[0].currentSpace names Space 2, which is not among its "
         "spaces."},
        {R"({"apps": [{"name": 5}]})", "The desktop description is not valid: apps[0].name must be text."},
        {R"({"apps": [{"name": "A", "policy": "daemon"}]})",
         "The desktop description is not valid: apps[0].policy must be regular, accessory or prohibited."},
        {R"({"apps": [{"name": "A", "pid": -4}]})", "The desktop description is not valid: apps[0].pid must be positive."},
        {R"({"apps": [{"name": "A", "pid": 7}, {"name": "B", "pid": 7}]})",
         "The desktop description is not valid: apps[1].pid repeats pid 7."},
        {R"({"apps": [{"name": "A", "running": false}]})",
         "The desktop description is not valid: apps[0] neither runs nor has a location."},
        {R"({"displays": [{"frame": [0, 0, 100, 100], "spaces": [1]}],
             "apps": [{"name": "A", "windows": [{"frame": [0, 0, 10, 10], "space": 9}]}]})",
         "The desktop description is not valid: apps[0].windows[0].space names Space 9, which no display has."},
        {R"({"apps": [{"name": "A", "windows": [{"title": "T"}]}]})",
         "The desktop description is not valid: apps[0].windows[0].frame is required."},
        {R"({"apps": [{"name": "A", "windows": [{"frame": [0, 0, 10, 10], "minSize": [50, 50], "maxSize": [20, 20]}]}]})",
         "The desktop description is not valid: apps[0].windows[0].minSize is larger than its maxSize."},
        {R"({"apps": [{"name": "A", "windows": [{"frame": [0, 0, 10, 10], "movesBack": -1}]}]})",
         "The desktop description is not valid: apps[0].windows[0].movesBack must not be negative."},
        {R"({"apps": [{"name": "A", "location": "/A.app", "launchWindows": [{"id": 5, "frame": [0, 0, 1, 1]}]}]})",
         "The desktop description is not valid: apps[0].launchWindows[0].id cannot be given: every launch opens new "
         "windows."},
        {R"({"apps": [{"name": "A"}], "frontmost": "Nope"})",
         "The desktop description is not valid: frontmost names \"Nope\", which is no running app."},
    };
    for (const auto& testCase : cases) {
        // Adds the JSON of the current case to a failure, which otherwise would not tell which row
        // of the table it came from.
        SCOPED_TRACE(testCase.json);
        try {
            parseDesktopDescription(parseJson(testCase.json));
            // Reached when nothing was thrown. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted";
        } catch (const DesktopDescriptionError& error) {
            EXPECT_STREQ(error.what(), testCase.message);
        }
    }
}

TEST_F(SimulatedDesktopDescriptionTest, SeedingRefusesWindowsWithoutAnyDisplay) {
    // This parses without complaint, which is why the call stands outside the try block: the error
    // has to come from building the desktop.
    const auto description = parseDesktopDescription(parseJson(R"({"apps": [{"name": "A", "windows": [{"frame": [0, 0, 9, 9]}]}]})"));
    try {
        SimulatedDesktop desktop(clock, executor, description);
        ADD_FAILURE() << "seeded";
    } catch (const DesktopDescriptionError& error) {
        EXPECT_STREQ(error.what(),
                     "The desktop description is not valid: apps[0]: windows[0] needs a display, and the desktop has "
                     "none.");
    }
}

TEST_F(SimulatedDesktopDescriptionTest, UnreadableFilesAreReportedAsDescriptionErrors) {
    const auto folder = std::filesystem::temp_directory_path() / "torvane-desktop-description-test";
    // Succeeds as well when the folder is still there from an interrupted run.
    std::filesystem::create_directories(folder);
    const auto broken = folder / "broken.yaml";
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before it is loaded. The list is never closed, which makes the YAML invalid.
    std::ofstream(broken) << "displays: [\n";
    try {
        loadDesktopDescription(broken);
        ADD_FAILURE() << "loaded";
    } catch (const DesktopDescriptionError& error) {
        // Only the beginning is compared, because the rest of the message carries the details of
        // the parsing failure.
        EXPECT_TRUE(std::string(error.what()).starts_with("The desktop description is not valid: the file \"" +
                                                          broken.string() + "\" cannot be parsed: "))
            << error.what();
    }
    try {
        // No file of this name is created in the folder, so this takes the reading failure rather
        // than the parsing one.
        loadDesktopDescription(folder / "missing.json");
        ADD_FAILURE() << "loaded";
    } catch (const DesktopDescriptionError& error) {
        EXPECT_TRUE(std::string(error.what()).find("cannot be read") != std::string::npos) << error.what();
    }
    // The checks above do not end the test when they fail, so the folder is removed after a failed
    // check too.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace torvane::os::simulated_desktop_description_tests
