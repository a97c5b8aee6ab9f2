/*
 * Runs destination switches through the coordinator on a simulated desktop, from the bound folder
 * to the window that ends up focused. A switch finds the folder from its stored reference, then
 * focuses a window that already shows it, or has the desktop's file manager open it and waits for
 * the new window. The tests read the outcome from the result kind, the action summary, telemetry,
 * notices and the desktop's journal. Where a test looks at a switch halfway, it starts the switch
 * and then advances the clock.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SwitchingTestSupport.hpp"

namespace torvane::destination_switching_tests {
namespace {

using testing::SwitchingTest;
using Kind = DestinationSwitchResult::Kind;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

constexpr std::string_view finderLocation = "/System/Library/CoreServices/Finder.app";

// The two-display desktop with the file manager running without windows.
os::DesktopBuilder desktopWithFinder() {
    // Finder starts without windows, so a switch has to open the folder unless a test opened it
    // first. Notes is in front at the start, which makes a change of the frontmost app visible.
    auto builder = testing::twoDisplayDesktop();
    builder.app("Finder", "com.apple.finder", 610).withApp([](os::AppDescription& app) { app.location = std::string(finderLocation); });
    // Another file manager, which another desktop may name.
    builder.installedApp("Files", "org.example.Files", "/usr/share/applications/org.example.Files.app");
    builder.frontmost("Notes");
    return builder;
}

class DestinationSwitchingTest : public SwitchingTest {
protected:
    DestinationSwitchingTest() : SwitchingTest(desktopWithFinder()) {
        fs::create_directories(projects);
        destination.id = testing::numbered(40);
        destination.keyBinding = KeyBinding{os::vk::p, "P"};
        destination.folder = *FinderFolderReference::make(FileURL::fromPath(projects, true), folderReferences);
        // The binding is stored in the settings as well, because a moved folder's refreshed
        // reference is written back there and not into the fixture's copy.
        changeSettings([&](AppSettings& s) { s.destinationBindings = {destination}; });
    }

    // Opens the folder in the file manager as the user would, outside the switch.
    void openInFinder(const fs::path& path) {
        desktop.workspace().openURLs({FileURL::fromPath(path, true).absoluteString()}, std::string(finderLocation), {},
                                     [](const auto&) {});
        settle();
    }
    DestinationSwitchResult switchToDestination() { return run(coordinator->switchToDestination(destination)); }
    std::vector<std::string> destinationResults() const { return parameterValues("destination.result", "result"); }
    std::string focusedDocument() const {
        const auto window = desktop.focusedWindow(*desktop.frontmostApp());
        return window ? desktop.window(*window).state.document.value_or("") : "<none>";
    }
    // Counts the open events in the whole journal, including those caused by openInFinder, so
    // tests that open something first compare it with a count taken just before the switch.
    int opens() const {
        return static_cast<int>(std::ranges::count_if(desktop.journal(), [](const os::DesktopEvent& e) {
            return e.kind == os::DesktopEventKind::urlsOpened;
        }));
    }

    const fs::path projects = folder.path() / "Work" / "Projects";
    DestinationBinding destination;
};

TEST_F(DestinationSwitchingTest, AFolderThatIsOpenIsFocused) {
    openInFinder(projects);
    // Puts another app in front, so that Finder in front afterwards is the switch's doing.
    desktop.activateApp(*desktop.pidOfApp("Notes"));
    settle();
    const int opensBefore = opens();

    const auto result = switchToDestination();
    EXPECT_EQ(result.kind, Kind::focused);
    EXPECT_EQ(frontmostName(), "Finder");
    EXPECT_EQ(focusedDocument(), FileURL::fromPath(projects, true).absoluteString());
    EXPECT_EQ(coordinator->lastActionSummary(), "Focused Projects");
    EXPECT_EQ(destinationResults(), Strings{"focusedExisting"});
    EXPECT_EQ(opens(), opensBefore) << "nothing is opened again";
    EXPECT_EQ(settingsStore->settings().destinationBindings.front(), destination) << "a fresh reference is left alone";
}

TEST_F(DestinationSwitchingTest, AFolderThatIsNotOpenIsOpenedAndItsWindowFocused) {
    auto handle = start(coordinator->switchToDestination(destination));
    EXPECT_FALSE(handle.isDone()) << "it waits for the new window";
    advance(std::chrono::milliseconds(150));
    ASSERT_TRUE(handle.isDone());
    EXPECT_EQ(handle.result().kind, Kind::focused);
    EXPECT_EQ(frontmostName(), "Finder");
    EXPECT_EQ(focusedDocument(), FileURL::fromPath(projects, true).absoluteString());
    EXPECT_EQ(coordinator->lastActionSummary(), "Opened Projects");
    EXPECT_EQ(destinationResults(), Strings{"opened"});
}

// The file manager is whichever app the desktop names for folders (on X11 its default for
// "inode/directory"), not one app's identifier; a desktop that names none opens nothing.
TEST_F(DestinationSwitchingTest, TheDesktopsOwnFileManagerOpensTheFolder) {
    // Files was added as installed and not as a running app, unlike Finder, so this switch covers
    // a file manager that has yet to start.
    desktop.workspace().setFileManager(os::FileManagerApplication{"org.example.Files", "Files"});
    auto handle = start(coordinator->switchToDestination(destination));
    advance(std::chrono::milliseconds(800));
    ASSERT_TRUE(handle.isDone());
    EXPECT_EQ(handle.result().kind, Kind::focused);
    EXPECT_EQ(frontmostName(), "Files");
    EXPECT_EQ(focusedDocument(), FileURL::fromPath(projects, true).absoluteString());
    EXPECT_EQ(destinationResults(), Strings{"opened"});

    desktop.workspace().setFileManager(std::nullopt);
    desktop.activateApp(*desktop.pidOfApp("Notes"));
    settle();
    // Taken anew because the first half of the test has already opened the folder once.
    const int opensBefore = opens();
    EXPECT_EQ(switchToDestination().kind, Kind::openFailed);
    EXPECT_EQ(coordinator->lastActionSummary(), "Could not open Projects");
    EXPECT_EQ(opens(), opensBefore);
    EXPECT_EQ(frontmostName(), "Notes");
}

TEST_F(DestinationSwitchingTest, AMovedFolderIsFoundAgainAndItsReferenceRefreshed) {
    const fs::path moved = folder.path() / "Work" / "Renamed";
    // The path stored in the reference no longer exists after this, so the switch has to find the
    // folder by something other than its last known URL.
    fs::rename(projects, moved);
    auto handle = start(coordinator->switchToDestination(destination));
    advance(std::chrono::milliseconds(800));
    ASSERT_TRUE(handle.isDone());
    EXPECT_EQ(handle.result().kind, Kind::focused);
    EXPECT_EQ(focusedDocument(), FileURL::fromPath(moved, true).absoluteString());
    const auto& stored = settingsStore->settings().destinationBindings.front().folder;
    // Both parts of the stored reference change: the last known URL follows the move and the
    // bookmark is made anew. The fixture's destination still holds the old bookmark to compare
    // with.
    EXPECT_EQ(stored.lastKnownURL, FileURL::fromPath(moved, true).standardized());
    EXPECT_NE(stored.bookmarkData, destination.folder.bookmarkData);
}

TEST_F(DestinationSwitchingTest, ADeletedFolderIsReportedAndNothingOpens) {
    fs::remove_all(projects);
    const auto result = switchToDestination();
    EXPECT_EQ(result.kind, Kind::unavailable);
    EXPECT_EQ(coordinator->lastActionSummary(), "Projects is unavailable");
    ASSERT_FALSE(notices.presentations().empty());
    EXPECT_EQ(notices.presentations().back().content.role,
              TransientShortcutNoticeRole::warning("externaldrive.badge.exclamationmark"));
    EXPECT_EQ(notices.presentations().back().duration, TransientNoticeDisplayDuration::extended);
    EXPECT_EQ(destinationResults(), Strings{"unavailable"});
    EXPECT_EQ(opens(), 0);
}

// A newer press while the folder opens, or while its window is awaited, wins: the overtaken
// destination opens its folder behind the newer app, reports nothing and never takes the focus
// back, whatever became of the open.
struct OvertakenDestinationCase {
    std::string name;
    std::function<void(os::SimulatedDesktop&)> arrange;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
    // its raw bytes.
    friend void PrintTo(const OvertakenDestinationCase& c, std::ostream* out) { *out << c.name; }
};

class OvertakenDestinationTest : public DestinationSwitchingTest,
                                 public ::testing::WithParamInterface<OvertakenDestinationCase> {};

// The order matters: the destination must still be running when the switch to Mail begins, and the
// summary and the notice count are taken after that switch, so that what is compared later belongs
// to the newer action.
TEST_P(OvertakenDestinationTest, ReportsNothingAndStaysBehind) {
    GetParam().arrange(desktop);
    settle();
    auto handle = start(coordinator->switchToDestination(destination));
    ASSERT_FALSE(handle.isDone());
    (void)switchTo(binding(1, "Mail", "org.example.mail"));
    const std::string summary = coordinator->lastActionSummary();
    const auto presented = notices.presentations().size();

    // One second outlasts the open delay of 500 ms and leaves the overtaken switch another 500 ms
    // to end as cancelled.
    advance(std::chrono::seconds(1));
    ASSERT_TRUE(handle.isDone());
    EXPECT_EQ(handle.result().kind, Kind::cancelled);
    EXPECT_EQ(frontmostName(), "Mail");
    EXPECT_EQ(coordinator->lastActionSummary(), summary) << "the newer action's summary stays";
    EXPECT_EQ(notices.presentations().size(), presented);
    EXPECT_TRUE(destinationResults().empty());
}

// Keeps the folder's opening in progress while the switch to Mail happens. The first case sets no
// delay and is overtaken while it waits for the window.
constexpr Duration slowOpen = std::chrono::milliseconds(500);

INSTANTIATE_TEST_SUITE_P(
    Overtaken, OvertakenDestinationTest,
    ::testing::Values(OvertakenDestinationCase{"WhileItsWindowIsAwaited", [](os::SimulatedDesktop&) {}},
                      OvertakenDestinationCase{"WhileItOpens", [](os::SimulatedDesktop& d) { d.launches().setLaunchDelay(slowOpen); }},
                      OvertakenDestinationCase{"WhileItOpensWithoutPermission",
                                               [](os::SimulatedDesktop& d) {
                                                   d.launches().setLaunchDelay(slowOpen);
                                                   // Being overtaken has to win over the missing
                                                   // permission too: the result is cancelled and no
                                                   // failure is reported.
                                                   d.permissions().setAccessibilityTrusted(false);
                                               }},
                      OvertakenDestinationCase{"WhileAnOpenThatFailsRuns",
                                               [](os::SimulatedDesktop& d) {
                                                   d.launches().setLaunchDelay(slowOpen);
                                                   // The refusal arrives when Mail is already in front,
                                                   // so it must leave no summary, notice or telemetry.
                                                   d.launches().refuseOpenURLs(finderLocation,
                                                                    os::WorkspaceError{"NSCocoaErrorDomain", 256, "Refused."});
                                               }}),
    [](const ::testing::TestParamInfo<OvertakenDestinationCase>& info) { return info.param.name; });

TEST_F(DestinationSwitchingTest, AFocusThatFailsIsNotReportedAsASuccess) {
    openInFinder(projects);
    desktop.activateApp(*desktop.pidOfApp("Notes"));
    settle();
    // The folder's window is already open, so the refusal hits the focus step itself and gives
    // focusFailed, not openFailed.
    refuseFocus(*desktop.pidOfApp("Finder"));
    const auto result = switchToDestination();
    EXPECT_EQ(result.kind, Kind::focusFailed);
    EXPECT_EQ(coordinator->lastActionSummary(), "Could not focus Projects");
    EXPECT_EQ(destinationResults(), Strings{"focusFailed"});
}

TEST_F(DestinationSwitchingTest, WindowsShowTheFolderThroughLinksAndDotsButNotOtherTexts) {
    fs::create_directory_symlink(projects, folder.path() / "Link");
    // viaLink reaches the folder through a symbolic link and viaDots through
    // "Projects/../Projects/.", so comparing the texts would miss both. elsewhere ends in the same
    // name and none has no document; neither may match.
    WindowSnapshot viaLink;
    viaLink.document = FileURL::fromPath(folder.path() / "Link", true).absoluteString();
    WindowSnapshot viaDots;
    viaDots.document = (projects / ".." / "Projects" / ".").string();
    WindowSnapshot elsewhere;
    elsewhere.document = "https://example.org/Projects";
    WindowSnapshot none;
    const auto matching =
        coordinator->collaborators().destinations.matchingFinderWindows(FileURL::fromPath(projects, true), {viaLink, elsewhere, viaDots, none});
    // The matches keep the order of the input, with elsewhere dropped from between them.
    EXPECT_EQ(matching, (std::vector<WindowSnapshot>{viaLink, viaDots}));

    // Pressing again while one of several is focused walks on, wrapping.
    viaDots.isFocused = true;
    // The focused window is the last one, so the walk goes round to viaLink.
    EXPECT_EQ(DestinationSwitching::pickFinderWindow({viaLink, viaDots}), viaLink);
    // With a single match there is no other to move to, so the focused one is picked again.
    EXPECT_EQ(DestinationSwitching::pickFinderWindow({viaDots}), viaDots);
    EXPECT_FALSE(DestinationSwitching::pickFinderWindow({}));
}

}  // namespace
}  // namespace torvane::destination_switching_tests
