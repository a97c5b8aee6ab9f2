#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "Foundation/AtomicFile.hpp"
#include "Foundation/JsonCodec.hpp"
#include "Foundation/RegularFile.hpp"
#include "WindowProviderTestSupport.hpp"

namespace torvane::window_discovery_tests {
namespace {

using namespace std::chrono_literals;
using os::WindowDescription;

// Editor: "One" and "Two" on the shown Space 1, "Hidden" on Space 2 (element id within reach of a
// scan), "Beyond" on Space 2 (element id 5000, out of reach). Viewer has a window of its own.
os::DesktopBuilder discoveryDesktop() {
    return os::DesktopBuilder()
        .display(Rect(0, 0, 1440, 900), {1, 2})
        .app("Editor", "org.example.editor", 501)
        .window("One", Rect(100, 100, 800, 600), 1)
        .window("Hidden", Rect(150, 100, 800, 600), 2)
        .window("Two", Rect(200, 100, 800, 600), 1)
        .window("Beyond", Rect(250, 100, 800, 600), 2)
        .withWindow([](WindowDescription& window) { window.elementID = 5000; })
        .app("Viewer", "org.example.viewer", 502)
        .window("Photo", Rect(0, 0, 500, 500), 1)
        .app("Empty", "org.example.empty", 503)
        .frontmost("Editor");
}

class WindowDiscoveryTest : public testing::WindowProviderTest {
protected:
    WindowDiscoveryTest() : WindowProviderTest(discoveryDesktop()) {}

    std::vector<WindowSnapshot> discover(bool includeMinimized = true, bool includeOtherSpaces = true) {
        return provider->windows(editor, includeMinimized, includeOtherSpaces);
    }
    std::uint64_t probes() { return desktop.privateSymbols().remoteTokenProbeCount(); }
    std::size_t linesOf(const std::string& event) const {
        return logs.withPrefix("SpaceDiagnostics", "SpaceCycleDiagnostics " + event).size();
    }

    RunningAppSnapshot editor = app(501);
};

TEST_F(WindowDiscoveryTest, AHiddenSpaceWindowIsReachedByScanThenRegistryThenCacheInOneOrder) {
    desktop.closeWindow(window("Beyond"));
    // Hidden's place in the window server's list ties with Two's in the app's list; the listed
    // window stays first.
    const std::vector<std::string> expected{"One", "Two", "Hidden"};
    // First the scan, around the anchors of the listed windows.
    const auto scanned = discover();
    EXPECT_EQ(titles(scanned), expected);
    EXPECT_EQ(linesOf("remote-ax-scan"), 1U);
    const auto& hidden = scanned[2];
    EXPECT_EQ(hidden.cgWindowID, window("Hidden"));
    EXPECT_EQ(hidden.spaceIDs, (std::vector<os::SpaceID>{2}));
    EXPECT_EQ(hidden.stableSortHint, 1);  // its place in the window server's list
    EXPECT_FALSE(hidden.isFocused);
    EXPECT_TRUE(provider->handlesByID().contains(hidden.id));
    ASSERT_EQ(cache->entriesForApp(editor).size(), 3U);  // every window reached through its element

    // Then the registry: no token is made at all. The shown windows' Spaces are read once each;
    // the hidden window's are known from the first pass, since nothing of the app's windows changed.
    const auto before = probes();
    const auto spaceReads = [&] { return desktop.privateSymbols().callCount(os::PrivateSymbolName::copySpacesForWindows); };
    const auto spaceReadsBefore = spaceReads();
    const auto held = discover();
    EXPECT_EQ(titles(held), expected);
    EXPECT_EQ(held[2].id, hidden.id);
    EXPECT_EQ(probes(), before);
    EXPECT_EQ(spaceReads() - spaceReadsBefore, 2U);
    EXPECT_EQ(linesOf("cached-ax-window"), 1U);
    EXPECT_EQ(logs.withPrefix("SpaceDiagnostics", "SpaceCycleDiagnostics cached-ax-window")[0],
              fmt::format("SpaceCycleDiagnostics cached-ax-window app=Editor cgWindowID={} snapshot={}", window("Hidden"),
                          held[2].diagnosticDescription()));

    // After a restart in the same boot, the cache: one token for the remembered element.
    restart();
    logs.store->clear();
    const auto restoredProbes = probes();
    const auto restored = discover();
    EXPECT_EQ(titles(restored), expected);
    EXPECT_EQ(probes() - restoredProbes, 1U);
    EXPECT_EQ(linesOf("cache-restored"), 1U);
    EXPECT_EQ(linesOf("remote-ax-scan"), 0U);

    // In a new boot the cache is gone, and the scan finds the window again.
    processInfo.setBootSessionIdentifier("next boot");
    restart();
    logs.store->clear();
    EXPECT_EQ(titles(discover()), expected);
    EXPECT_EQ(linesOf("remote-ax-scan"), 1U);
}

TEST_F(WindowDiscoveryTest, AnUnreachableWindowIsNotScannedForAgainWithinTwoSeconds) {
    discover();
    ASSERT_EQ(provider->unresolvedRemoteWindowIDs(501).count(window("Beyond")), 1U);
    const auto before = probes();
    world.advance(1999ms);
    discover();
    EXPECT_EQ(probes(), before);
    EXPECT_EQ(linesOf("remote-ax-scan"), 1U);
    world.advance(1ms);
    discover();
    EXPECT_EQ(linesOf("remote-ax-scan"), 2U);
    EXPECT_GT(probes(), before);
    // Once it is gone from the window server's list, its mark goes too.
    desktop.closeWindow(window("Beyond"));
    discover();
    EXPECT_TRUE(provider->unresolvedRemoteWindowIDs(501).empty());
}

TEST_F(WindowDiscoveryTest, TheRegistryFollowsTheWindowServersList) {
    desktop.closeWindow(window("Beyond"));
    const auto first = discover();
    EXPECT_EQ(discover()[0].id, first[0].id);

    // A window that is still listed but not found this time keeps its handle and comes back
    // as a held window; one that left the list loses its handle.
    desktop.switchSpace(1, 2);
    const auto afterSwitch = discover();
    EXPECT_EQ(titles(afterSwitch), (std::vector<std::string>{"Hidden", "One", "Two"}));
    EXPECT_EQ(afterSwitch[1].id, first[0].id);
    desktop.closeWindow(window("One"));
    discover();
    EXPECT_FALSE(provider->handlesByID().contains(first[0].id));

    // Without other Spaces nothing is pruned, and no numbers are read.
    const auto handles = provider->handlesByID().size();
    desktop.closeWindow(window("Two"));
    const auto shown = discover(true, false);
    EXPECT_EQ(provider->handlesByID().size(), handles);
    for (const auto& window : shown) EXPECT_EQ(window.cgWindowID, std::nullopt);
}

TEST_F(WindowDiscoveryTest, AMinimizedHiddenWindowFollowsTheMinimizedFlag) {
    desktop.setWindowMinimized(window("Hidden"), true);
    EXPECT_EQ(titles(discover(false)), (std::vector<std::string>{"One", "Two"}));
    const auto all = discover(true);
    EXPECT_EQ(titles(all), (std::vector<std::string>{"One", "Two", "Hidden"}));
    EXPECT_TRUE(all[2].isMinimized);
}

TEST_F(WindowDiscoveryTest, AScannedWindowTheRulesRejectIsNotScannedForAgainWithinTwoSeconds) {
    desktop.closeWindow(window("Beyond"));
    desktop.accessibility().overrideAttribute(element("Hidden"), os::AXAttribute::subrole, std::string("AXSystemDialog"));
    EXPECT_EQ(titles(discover()), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(linesOf("remote-ax-scan"), 1U);
    EXPECT_EQ(provider->unresolvedRemoteWindowIDs(501).count(window("Hidden")), 1U);
    world.advance(1s);
    discover();
    EXPECT_EQ(linesOf("remote-ax-scan"), 1U);
    world.advance(1s);
    discover();
    EXPECT_EQ(linesOf("remote-ax-scan"), 2U);
}

TEST_F(WindowDiscoveryTest, AHungAppCostsOneTimeOutAPassAndItsWindowsAreNotMadeUp) {
    desktop.closeWindow(window("Beyond"));
    const auto before = discover();
    ASSERT_EQ(titles(before), (std::vector<std::string>{"One", "Two", "Hidden"}));
    const auto handles = provider->handlesByID();
    const auto entries = cache->entries();

    desktop.accessibility().setAppHung(501, true);
    desktop.clearJournal();
    logs.store->clear();
    for (int pass = 1; pass <= 2; ++pass) {
        // Neither the listed windows nor the one held on the hidden Space come back empty.
        EXPECT_TRUE(discover().empty());
        EXPECT_EQ(desktop.journal(os::DesktopEventKind::accessibilityTimedOut).size(), static_cast<std::size_t>(pass));
        EXPECT_EQ(logs.withPrefix("Accessibility", "Editor (pid 501) did not answer").size(), static_cast<std::size_t>(pass));
    }
    EXPECT_EQ(logs.withPrefix("Accessibility", "Editor (pid 501) did not answer")[0],
              "Editor (pid 501) did not answer within the accessibility time-out; its other window reads were skipped");
    EXPECT_FALSE(provider->focusedWindow(editor, true));
    EXPECT_EQ(desktop.journal(os::DesktopEventKind::accessibilityTimedOut).size(), 3U);
    // What was known of the app is kept for when it answers again.
    EXPECT_EQ(provider->handlesByID(), handles);
    EXPECT_EQ(cache->entries(), entries);
    EXPECT_TRUE(provider->unresolvedRemoteWindowIDs(501).empty());

    desktop.accessibility().setAppHung(501, false);
    const auto after = discover();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].id, before[i].id);
}

TEST_F(WindowDiscoveryTest, AWindowCachedTwiceIsListedOnce) {
    desktop.closeWindow(window("Beyond"));
    discover();
    queue.runAll();
    // The cache file as an older copy of the program might have left it: Hidden's entry twice.
    auto file = nlohmann::json::parse(readFile(cache->fileURL()));
    auto& cached = file["entries"];
    const auto hidden = std::ranges::find(cached, nlohmann::json(window("Hidden")),
                                          [](const nlohmann::json& entry) { return entry["cgWindowID"]; });
    ASSERT_NE(hidden, cached.end());
    cached.push_back(*hidden);
    writeFileAtomically(cache->fileURL(), file.dump());
    restart();

    EXPECT_EQ(titles(discover()), (std::vector<std::string>{"One", "Two", "Hidden"}));
    EXPECT_EQ(cache->entriesForApp(editor).size(), 3U);
}

class WindowDiscoveryOrderTest : public testing::WindowProviderTest {
protected:
    WindowDiscoveryOrderTest()
        : WindowProviderTest(os::DesktopBuilder()
                                 .display(Rect(0, 0, 1440, 900), {1, 2})
                                 .app("Editor", "org.example.editor", 501)
                                 .window("First", Rect(0, 0, 400, 400), 1)
                                 .window("Hidden", Rect(0, 0, 400, 400), 2)
                                 .window("Second", Rect(0, 0, 400, 400), 1)
                                 .window("Third", Rect(0, 0, 400, 400), 1)) {}
};

TEST_F(WindowDiscoveryOrderTest, AHiddenWindowTakesItsPlaceFromTheWindowServersList) {
    // The hidden window is second in the window server's list: after the first two listed windows
    // (the second ties with it and stays first), before the third.
    const auto windows = provider->windows(app(501), true, true);
    EXPECT_EQ(titles(windows), (std::vector<std::string>{"First", "Second", "Hidden", "Third"}));
    EXPECT_EQ(windows[2].stableSortHint, 1);
}

TEST_F(WindowDiscoveryTest, WithoutTheSpaceFunctionsOnlyTheListedWindowsCome) {
    desktop.privateSymbols().removeSymbol("CGSCopyManagedDisplaySpaces");
    desktop.privateSymbols().removeSymbol("CGSGetActiveSpace");
    build();
    const auto windows = discover();
    EXPECT_EQ(titles(windows), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(windows[0].activeSpaceID, std::nullopt);
    EXPECT_EQ(linesOf("remote-ax-scan"), 0U);
}

TEST_F(WindowDiscoveryTest, WithoutAWindowListHeldHandlesAndCacheEntriesGo) {
    discover();
    ASSERT_EQ(cache->entriesForApp(editor).size(), 3U);
    desktop.windowServer().setWindowListAvailable(false);
    EXPECT_EQ(titles(discover()), (std::vector<std::string>{"One", "Two"}));
    // The shown windows were rediscovered; nothing else of Editor's is held or cached.
    EXPECT_EQ(provider->handlesByID().size(), 2U);
    EXPECT_TRUE(cache->entriesForApp(editor).empty());
}

TEST_F(WindowDiscoveryTest, AnAppWithoutWindowsAndAnAppThatQuit) {
    EXPECT_TRUE(provider->windows(app(503), true, true).empty());
    EXPECT_EQ(provider->windows(app(502), true, true).size(), 1U);
    discover();
    ASSERT_EQ(provider->handlesByID().size(), 4U);

    // The handles of an app that quit are let go once the workspace says so.
    desktop.terminateApp(501);
    world.runUntilIdle();
    EXPECT_EQ(provider->handlesByID().size(), 1U);
    EXPECT_TRUE(provider->unresolvedRemoteWindowIDs(501).empty());
}

TEST_F(WindowDiscoveryTest, AReadThatReachedEveryWindowStandsUntilTheAppsWindowsChange) {
    // Beyond is out of a scan's reach: a read that misses it is no complete read.
    discover();
    EXPECT_FALSE(provider->holdsCurrentWindowsOf(editor));
    desktop.closeWindow(window("Beyond"));
    discover(true, false);
    EXPECT_FALSE(provider->holdsCurrentWindowsOf(editor)) << "a read of the shown Space alone";
    discover(false, true);
    EXPECT_FALSE(provider->holdsCurrentWindowsOf(editor)) << "a read without minimized windows";
    discover();
    ASSERT_TRUE(provider->holdsCurrentWindowsOf(editor));

    // Another Space shown, another app in front, the focus moved: reading again would change
    // nothing the provider or the cache keeps.
    desktop.switchSpace(1, 2);
    desktop.activateApp(502);
    desktop.focusWindow(window("Hidden"));
    ASSERT_TRUE(provider->holdsCurrentWindowsOf(editor));
    const auto handles = provider->handlesByID();
    const auto entries = cache->entries();
    discover();
    EXPECT_EQ(provider->handlesByID(), handles);
    EXPECT_EQ(cache->entries(), entries);

    // Once the cache entries are due for a refresh, a read would refresh those of the windows on
    // the shown Space.
    world.advance(std::chrono::seconds(static_cast<int>(SpaceWindowCacheStore::refreshIntervalSeconds)));
    EXPECT_FALSE(provider->holdsCurrentWindowsOf(editor));
    discover();
    EXPECT_TRUE(provider->holdsCurrentWindowsOf(editor));
    EXPECT_NE(cache->entries(), entries);

    // A change of the app's windows, or a handle let go, ends it.
    desktop.setWindowTitle(window("One"), "Renamed");
    EXPECT_FALSE(provider->holdsCurrentWindowsOf(editor));
    discover();
    ASSERT_TRUE(provider->holdsCurrentWindowsOf(editor));
    desktop.closeWindow(window("Two"));
    EXPECT_FALSE(provider->holdsCurrentWindowsOf(editor));
    EXPECT_FALSE(provider->holdsCurrentWindowsOf(app(502))) << "Viewer was never read";
}

class WindowDiscoverySpacesTest : public testing::WindowProviderTest {
protected:
    WindowDiscoverySpacesTest()
        : WindowProviderTest(os::DesktopBuilder()
                                 .display(Rect(0, 0, 1440, 900), {1, 2, 3})
                                 .app("Editor", "org.example.editor", 501)
                                 .window("Shown", Rect(100, 100, 800, 600), 1)
                                 .window("Away", Rect(150, 100, 800, 600), 2)
                                 .frontmost("Editor")) {}
};

TEST_F(WindowDiscoverySpacesTest, AWindowMovedToAnotherHiddenSpaceIsAskedForItsSpacesAgain) {
    const auto away = [&] {
        const auto windows = provider->windows(app(501), true, true);
        const auto found = std::ranges::find(windows, std::optional(window("Away")), &WindowSnapshot::cgWindowID);
        return found == windows.end() ? std::vector<os::SpaceID>{} : found->spaceIDs;
    };
    EXPECT_EQ(away(), (std::vector<os::SpaceID>{2}));
    EXPECT_EQ(away(), (std::vector<os::SpaceID>{2}));
    desktop.moveWindowToSpace(window("Away"), 3);
    EXPECT_EQ(away(), (std::vector<os::SpaceID>{3}));
}

}  // namespace
}  // namespace torvane::window_discovery_tests
