/*
 * Exercises the way back from a remembered window, a snapshot or a fingerprint, to one the
 * provider can act on. A cached element id is tried first, then a scan of element ids, and a scan
 * that fails leaves a mark that holds off the next one for a while. A fingerprint that this route
 * cannot resolve is looked up again among the application's windows. The tests follow the route
 * through log lines, telemetry signals and probe counts, and move the simulated clock by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "WindowProviderTestSupport.hpp"

namespace torvane::focus_candidate_tests {
namespace {

using namespace std::chrono_literals;
using os::WindowDescription;

// Editor shows "Main" on Space 1; "Away" (element 108), "Far" (element 5000) and "Near" (element
// 4990) sit on Space 2, which is hidden.
os::DesktopBuilder hiddenSpaceDesktop() {
    // Returns an edit for withWindow, which applies to the window added just before it, so an
    // elementID line must directly follow its window. The ids 5000 and 4990 lie far from 108,
    // which is what lets a plain scan miss Far and a neighbour's id lead to it.
    const auto elementID = [](std::uint64_t id) { return [id](WindowDescription& window) { window.elementID = id; }; };
    return os::DesktopBuilder()
        .display(Rect(0, 0, 1440, 900), {1, 2})
        .app("Editor", "org.example.editor", 501)
        .window("Main", Rect(100, 100, 800, 600), 1)
        .window("Away", Rect(200, 100, 800, 600), 2)
        .window("Far", Rect(300, 100, 800, 600), 2)
        .withWindow(elementID(5000))
        .window("Near", Rect(300, 100, 800, 600), 2)
        .withWindow(elementID(4990))
        .app("Viewer", "org.example.viewer", 502)
        .window("Photo", Rect(0, 0, 500, 500), 1)
        .frontmost("Editor");
}

class FocusCandidateTest : public testing::WindowProviderTest {
protected:
    FocusCandidateTest() : WindowProviderTest(hiddenSpaceDesktop()) {}

    // A remembered snapshot of a window the provider holds no handle for.
    WindowSnapshot remembered(std::string_view title) {
        // The number is that of the live window, while the title gets a suffix and the id is
        // random. A result with the plain title or a steady id therefore did not take it from this
        // snapshot. The hint 42 works the other way: seeing it in the result shows that it was
        // carried over.
        WindowSnapshot snapshot;
        snapshot.id = Uuid::random();
        snapshot.ownerPID = 501;
        snapshot.title = std::string(title) + " (remembered)";
        snapshot.role = "AXWindow";
        snapshot.stableSortHint = 42;
        snapshot.cgWindowID = window(title);
        return snapshot;
    }
    std::vector<std::string> diagnostics(const std::string& event) const {
        return logs.withPrefix("SpaceDiagnostics", "SpaceCycleDiagnostics " + event);
    }
    std::vector<TelemetrySignal> rejections() const { return signals.named("windowFocus.candidateRejected"); }
    static TelemetrySignal rejected(const char* reason) {
        return TelemetrySignal{"windowFocus.candidateRejected", {{"reason", reason}}};
    }

    RunningAppSnapshot editor = app(501);
};

TEST_F(FocusCandidateTest, ACachedElementIsRestoredAndRegistered) {
    cache->recordWindow(editor, window("Away"), 108, {2});
    const auto restored = provider->restoreRemoteWindowHandle(remembered("Away"), editor, false);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->title, "Away");
    EXPECT_EQ(restored->cgWindowID, window("Away"));
    EXPECT_EQ(restored->spaceIDs, (std::vector<os::SpaceID>{2}));
    EXPECT_EQ(restored->stableSortHint, 42);
    EXPECT_EQ(restored->activeSpaceID, 1U);
    // The handle is filed under the id in the result. The second call at the end passes a snapshot
    // with another random id and still gets this one, so identity follows the window and not the
    // snapshot.
    EXPECT_EQ(provider->handlesByID().at(restored->id),
              (AccessibilityWindowProvider::WindowHandle{501, element("Away"), window("Away")}));
    EXPECT_EQ(diagnostics("cache-restored"),
              std::vector<std::string>{fmt::format("SpaceCycleDiagnostics cache-restored app=Editor cgWindowID={} elementID=108",
                                                   window("Away"))});
    EXPECT_EQ(diagnostics("focus-candidate-ax-restored"),
              std::vector<std::string>{fmt::format("SpaceCycleDiagnostics focus-candidate-ax-restored app=Editor source=target-cache "
                                                   "cgWindowID={} elementID=108 snapshot={}",
                                                   window("Away"), restored->diagnosticDescription())});
    EXPECT_TRUE(rejections().empty());
    // Restoring it again finds the same registry key.
    EXPECT_EQ(provider->restoreRemoteWindowHandle(remembered("Away"), editor, false)->id, restored->id);
}

TEST_F(FocusCandidateTest, AStaleCacheEntryIsDroppedAndTheScanTakesOver) {
    // Away has element 108, so 5555 does not lead to it. The bad entry does not fail the whole
    // call: it is logged as rejected, the scan reaches 108, and the cache ends with one entry
    // holding the right id.
    cache->recordWindow(editor, window("Away"), 5555, {2});
    const auto restored = provider->restoreRemoteWindowHandle(remembered("Away"), editor, false);
    ASSERT_TRUE(restored);
    EXPECT_EQ(diagnostics("cache-rejected"),
              std::vector<std::string>{fmt::format("SpaceCycleDiagnostics cache-rejected app=Editor cgWindowID={} elementID=5555",
                                                   window("Away"))});
    ASSERT_EQ(diagnostics("focus-candidate-ax-restored").size(), 1U);
    EXPECT_NE(diagnostics("focus-candidate-ax-restored")[0].find("source=target-scan"), std::string::npos);
    // The scan's find replaced the stale entry.
    ASSERT_EQ(cache->entries().size(), 1U);
    EXPECT_EQ(cache->entries()[0].remoteAXElementID, 108U);
}

TEST_F(FocusCandidateTest, AFailedScanIsNotRepeatedForTwoSeconds) {
    auto& symbols = desktop.privateSymbols();
    // Far sits at element 5000 and nothing near it is cached yet, so the scan ends without finding
    // it and marks the window as unresolved.
    const auto candidate = remembered("Far");
    EXPECT_FALSE(provider->restoreRemoteWindowHandle(candidate, editor, false));
    EXPECT_EQ(diagnostics("focus-candidate-ax-unresolved"),
              std::vector<std::string>{
                  fmt::format("SpaceCycleDiagnostics focus-candidate-ax-unresolved app=Editor cgWindowID={} anchors=", window("Far"))});
    EXPECT_EQ(provider->unresolvedRemoteWindowIDs(501).size(), 1U);

    // An unchanged probe count is the proof that the second call gave up before trying a single
    // element id; the false result alone would look the same as another failed scan.
    const auto probes = symbols.remoteTokenProbeCount();
    world.advance(1999ms);
    EXPECT_FALSE(provider->restoreRemoteWindowHandle(candidate, editor, false));
    EXPECT_EQ(symbols.remoteTokenProbeCount(), probes);
    EXPECT_EQ(diagnostics("focus-candidate-ax-throttled"),
              std::vector<std::string>{
                  fmt::format("SpaceCycleDiagnostics focus-candidate-ax-throttled app=Editor cgWindowID={}", window("Far"))});
    EXPECT_EQ(rejections(), (std::vector<TelemetrySignal>{rejected("remoteAXUnresolved"), rejected("remoteAXThrottled")}));

    // A wall-clock change does not disturb the pause.
    world.clock.setWallNow(world.clock.wallNow() + 24h);
    // Wall time has jumped by a day and the pause still stands, so it is not measured in wall
    // time. With 1999 ms gone, the 1 ms below makes exactly 2000 and ends it: the limit itself is
    // no longer throttled.
    EXPECT_TRUE(provider->isRemoteWindowResolutionThrottled(501, window("Far")));
    world.advance(1ms);
    EXPECT_FALSE(provider->isRemoteWindowResolutionThrottled(501, window("Far")));

    // With an anchor near its element id (a cached neighbour), the scan finds it and the mark goes.
    cache->recordWindow(editor, window("Near"), 4990, {2});
    const auto restored = provider->restoreRemoteWindowHandle(candidate, editor, false);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->title, "Far");
    EXPECT_GT(symbols.remoteTokenProbeCount(), probes);
    EXPECT_TRUE(provider->unresolvedRemoteWindowIDs(501).empty());
    EXPECT_NE(diagnostics("remote-ax-scan").back().find("anchors=[4990]"), std::string::npos);
}

TEST_F(FocusCandidateTest, AMinimizedCacheHitFallsThroughToTheScan) {
    desktop.setWindowMinimized(window("Away"), true);
    cache->recordWindow(editor, window("Away"), 108, {2});
    // The cache entry is good and logs cache-restored, but the last argument forbids minimized
    // windows, so the call goes on to a scan, which cannot accept the window either. The later
    // call with true follows with no time advanced and still succeeds: a cache hit is not held up
    // by the pause after a failed scan.
    EXPECT_FALSE(provider->restoreRemoteWindowHandle(remembered("Away"), editor, false));
    EXPECT_EQ(diagnostics("cache-restored").size(), 1U);
    EXPECT_EQ(diagnostics("remote-ax-scan").size(), 1U);
    EXPECT_EQ(diagnostics("focus-candidate-ax-unresolved").size(), 1U);
    // Allowed minimized, the cache entry does it.
    EXPECT_TRUE(provider->restoreRemoteWindowHandle(remembered("Away"), editor, true)->isMinimized);
}

TEST_F(FocusCandidateTest, MarksArePrunedWhenGoneResolvedOrOld) {
    // Two marks at second 0 and two at second 1, pruned at second 2: age removes 1 and 2 although
    // both are listed, while 3 and 4 are young enough to need one of the other reasons.
    provider->markRemoteWindowUnresolved(501, 1);
    provider->markRemoteWindowUnresolved(501, 2);
    world.advance(1s);
    provider->markRemoteWindowUnresolved(501, 3);
    provider->markRemoteWindowUnresolved(501, 4);
    world.advance(1s);
    // 1 and 2 are two seconds old; 3 is no longer listed; 4 was resolved; nothing is kept.
    provider->pruneUnresolvedRemoteWindowIDs(501, {1, 2, 4}, {4});
    EXPECT_TRUE(provider->unresolvedRemoteWindowIDs(501).empty());
    provider->markRemoteWindowUnresolved(501, 5);
    provider->pruneUnresolvedRemoteWindowIDs(501, {5}, {});
    EXPECT_EQ(provider->unresolvedRemoteWindowIDs(501).size(), 1U);
    provider->pruneUnresolvedRemoteWindowIDs(502, {}, {});  // no marks: nothing to do
}

TEST_F(FocusCandidateTest, ACandidateWithAHandleResolvesToItselfWithoutACall) {
    // Listing the windows is what registers their handles. The journal is cleared and attribute
    // reads are recorded only after that, so the reads of the listing do not count against the
    // restore.
    const auto windows = provider->windows(editor, false, false);
    desktop.clearJournal();
    desktop.accessibility().setJournalsAttributeReads(true);
    const auto resolution = provider->restoreFocusCandidate(windows[0], editor, false);
    EXPECT_EQ(resolution, WindowFocusCandidateResolution::resolved(windows[0]));
    // Only whether it is minimized now is asked.
    EXPECT_EQ(desktop.journal(), (std::vector<os::DesktopEvent>{{os::DesktopEventKind::attributeRead, 501,
                                                                 window("Main"), "AXMinimized success"}}));
    EXPECT_TRUE(logs.spaceDiagnostics().empty());
    EXPECT_TRUE(signals.signals.empty());

    // Without a window number nothing can be restored.
    auto unnumbered = remembered("Away");
    unnumbered.cgWindowID.reset();
    EXPECT_EQ(provider->restoreFocusCandidate(unnumbered, editor, false),
              WindowFocusCandidateResolution::unresolved(WindowFocusCandidateFailure::missingAccessibilityHandle));
    EXPECT_EQ(logs.spaceDiagnostics(),
              std::vector<std::string>{"SpaceCycleDiagnostics focus-candidate-ax-unavailable cgWindowID=unavailable"});
    EXPECT_EQ(rejections(), std::vector<TelemetrySignal>{rejected("missingAXHandle")});
}

TEST_F(FocusCandidateTest, AFingerprintIsResolvedDirectlyThenByRediscovery) {
    // Directly: the window server lists Away, and the scan reaches it.
    auto away = WindowFingerprint{501, "org.example.editor", window("Away"), "Away", {}, {}, "AXWindow", "AXStandardWindow",
                                  std::nullopt, 9, {2}};
    auto resolution = provider->resolveFocusCandidate(away, editor, false);
    ASSERT_TRUE(resolution.isResolved());
    EXPECT_EQ(resolution.window()->title, "Away");
    EXPECT_TRUE(provider->handlesByID().contains(resolution.window()->id));

    // Without the remote calls the direct route fails with its lines, and rediscovery still finds
    // a window on the shown Space by its number.
    desktop.privateSymbols().removeSymbol("_AXUIElementCreateWithRemoteToken");
    desktop.privateSymbols().removeSymbol("AXUIElementCreateWithRemoteToken");
    // Run what the first half left queued, then rebuild and clear logs and signals. The counts
    // below, the single pending cache write among them, then belong to the second resolution
    // alone.
    queue.runAll();
    build();
    logs.store->clear();
    signals.signals.clear();
    // The title no longer fits, so the match has to come from the window number.
    const auto main = WindowFingerprint{501, "org.example.editor", window("Main"), "Old title", {}, {}, "AXWindow",
                                        "AXStandardWindow", std::nullopt, 0, {}};
    resolution = provider->resolveFocusCandidate(main, editor, false);
    ASSERT_TRUE(resolution.isResolved());
    EXPECT_EQ(resolution.window()->title, "Main");
    EXPECT_EQ(diagnostics("focus-candidate-ax-unresolved").size(), 1U);
    EXPECT_EQ(diagnostics("focus-candidate-ax-unavailable"),
              std::vector<std::string>{
                  fmt::format("SpaceCycleDiagnostics focus-candidate-ax-unavailable cgWindowID={}", window("Main"))});
    // Both failures are reported although the call as a whole succeeds: rejections describe the
    // direct route, not the final outcome.
    EXPECT_EQ(rejections(), (std::vector<TelemetrySignal>{rejected("remoteAXUnresolved"), rejected("missingAXHandle")}));
    EXPECT_EQ(queue.pendingCount(), 1U);  // one cache write for the whole rediscovery
}

TEST_F(FocusCandidateTest, AWindowMinimizedSinceItWasRememberedIsTakenAsItIsNow) {
    const auto seen = provider->windows(editor, false, true);
    const auto main = std::ranges::find(seen, std::string("Main"), &WindowSnapshot::title);
    ASSERT_NE(main, seen.end());
    const auto print = WindowFingerprint::of(*main, editor.bundleIdentifier);
    desktop.setWindowMinimized(window("Main"), true);

    // Both routes look at the window's present state, so a candidate remembered as open is refused
    // once minimized, unless the caller allows that. When allowed, the result keeps the id from
    // the earlier listing, and focusing it also ends the minimized state.
    EXPECT_FALSE(provider->resolveFocusCandidate(print, editor, false).isResolved());
    EXPECT_FALSE(provider->restoreFocusCandidate(*main, editor, false).isResolved());
    const auto resolution = provider->resolveFocusCandidate(print, editor, true);
    ASSERT_TRUE(resolution.isResolved());
    EXPECT_EQ(resolution.window()->id, main->id);
    EXPECT_TRUE(resolution.window()->isMinimized);
    EXPECT_TRUE(provider->focus(*resolution.window(), editor, activation(), WindowFocusMode::precisePreferred));
    EXPECT_FALSE(desktop.window(window("Main")).state.minimized);
    EXPECT_EQ(desktop.focusedWindow(501), window("Main"));
}

TEST_F(FocusCandidateTest, RediscoveryTakesTheFirstMatchOfTheSameProcess) {
    // No number: the title and kind decide, then bounds or the sort hint; other processes never match.
    WindowFingerprint print{501, "org.example.editor", std::nullopt, "Main", {}, {}, "AXWindow", "AXStandardWindow",
                            std::nullopt, 0, {}};
    auto resolution = provider->resolveFocusCandidate(print, editor, false);
    ASSERT_TRUE(resolution.isResolved());
    EXPECT_EQ(resolution.window()->title, "Main");
    // A fingerprint without a number leaves no focus-candidate lines, since there is no numbered
    // window to report on.
    EXPECT_TRUE(logs.withPrefix("SpaceDiagnostics", "SpaceCycleDiagnostics focus-candidate").empty());

    print.title = "Photo";
    EXPECT_FALSE(provider->resolveFocusCandidate(print, editor, false).isResolved());
    // The title now fits process 502, but the application asked is still Editor, 501, so nothing
    // matches. Once fingerprint and application name the same process, as in the last call, Photo
    // is found.
    print.ownerPID = 502;
    print.bundleIdentifier = "org.example.viewer";
    EXPECT_FALSE(provider->resolveFocusCandidate(print, editor, false).isResolved());
    EXPECT_TRUE(provider->resolveFocusCandidate(print, app(502), false).isResolved());
}

TEST_F(FocusCandidateTest, FocusedOrMainWindowIsReadFromTheApp) {
    const auto application = os::AXElement::application(501);
    EXPECT_EQ(provider->isFocusedOrMainWindow(element("Main"), application), true);
    EXPECT_EQ(provider->isFocusedOrMainWindow(element("Away"), application), false);
    // With no focused window to read, the main window decides. With both reads failing the answer
    // is nullopt, meaning unknown, which has to be kept apart from false, the answer for a window
    // that is neither.
    desktop.accessibility().failAttributeRead(application, os::AXAttribute::focusedWindow, os::AXError::noValue);
    desktop.accessibility().overrideAttribute(application, os::AXAttribute::mainWindow, element("Away"));
    EXPECT_EQ(provider->isFocusedOrMainWindow(element("Away"), application), true);
    desktop.accessibility().failAttributeRead(application, os::AXAttribute::mainWindow, os::AXError::cannotComplete);
    EXPECT_EQ(provider->isFocusedOrMainWindow(element("Away"), application), std::nullopt);
}

}  // namespace
}  // namespace torvane::focus_candidate_tests
