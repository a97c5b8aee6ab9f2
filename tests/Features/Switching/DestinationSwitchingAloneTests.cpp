/*
 * Drives the destination switch by itself, built from the fixture's stores and parts instead of
 * through a coordinator. One test sends a bound folder through the whole switch after the folder
 * was deleted and reads the outcome from the result, the action summary and telemetry. The other
 * calls the two window steps directly: filtering windows by the folder they show, then picking the
 * one to focus.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SwitchingFlowTestSupport.hpp"
#include "Features/Switching/DestinationSwitching.hpp"

namespace torvane::destination_switching_alone_tests {
namespace {

using Kind = DestinationSwitchResult::Kind;
namespace fs = std::filesystem;

class DestinationSwitchingAloneTest : public testing::SwitchingFlowTest {
protected:
    DestinationSwitchingAloneTest() {
        // The folder is made first, so that the reference is taken from one that exists; the test
        // that wants it gone deletes it afterwards.
        fs::create_directories(projects);
        destination.id = testing::numbered(40);
        destination.keyBinding = KeyBinding{os::vk::p, "P"};
        destination.folder = *FinderFolderReference::make(FileURL::fromPath(projects, true), folderReferences);
    }

    const fs::path projects = folder.path() / "Projects";
    DestinationBinding destination;
    DestinationSwitching destinations{{.settingsStore = *settingsStore,
                                       .appProvider = *applicationProvider,
                                       .permissionClient = *permissionClient,
                                       .transientNoticePresenter = notices,
                                       .folderReferences = folderReferences,
                                       .telemetry = signals.sink(),
                                       .catalog = parts.catalog,
                                       .refreshRunningApps = [this] { parts.refreshRunningApps(); },
                                       .explicitFocus = parts.explicitFocus,
                                       .feed = parts.feed,
                                       .focus = parts.focus}};
};

TEST_F(DestinationSwitchingAloneTest, AFolderThatIsGoneIsUnavailableAndSaysSo) {
    fs::remove_all(projects);
    const auto result = run(destinations.switchToDestination(destination));
    EXPECT_EQ(result.kind, Kind::unavailable);
    EXPECT_EQ(parts.feed.lastActionSummary(), "Projects is unavailable");
    EXPECT_EQ(parameterValues("destination.result", "result"), std::vector<std::string>{"unavailable"});
}

TEST_F(DestinationSwitchingAloneTest, OnlyWindowsShowingTheFolderMatchAndPressesWalkOnThroughThem) {
    std::vector<WindowSnapshot> windows(3);
    // The folder is given once as a file URL and once as a plain path, and both forms must match;
    // the window between them shows another folder.
    windows[0].document = FileURL::fromPath(projects, true).absoluteString();
    windows[1].document = (folder.path() / "Other").string();
    windows[2].document = projects.string();
    windows[2].isFocused = true;
    const auto matching = destinations.matchingFinderWindows(FileURL::fromPath(projects, true), windows);
    ASSERT_EQ(matching.size(), 2u);
    // The unfocused window came first in the input and comes first here.
    EXPECT_FALSE(matching[0].isFocused);
    // The focused one of them is left for the next.
    const auto picked = DestinationSwitching::pickFinderWindow(matching);
    ASSERT_TRUE(picked);
    EXPECT_FALSE(picked->isFocused);
    // With no match there is nothing to pick, and the result is empty.
    EXPECT_FALSE(DestinationSwitching::pickFinderWindow({}));
}

}  // namespace
}  // namespace torvane::destination_switching_alone_tests
