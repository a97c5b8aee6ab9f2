/*
 * Checks the byte layouts, scan ranges and failure handling used to find and focus one window of a
 * given process, against a simulated desktop whose private symbols can be removed, renamed or
 * replaced. The first two tests call the free functions directly. The others make a backend
 * through the fixture, call it, then read back what the desktop journalled, which input it
 * received, and the captured logs and signals. These records pile up across the backends of one
 * test, so an expectation covers everything since the last clear, or compares with a count taken
 * beforehand.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "AccessibilityTestSupport.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"
#include "Platform/Accessibility/PrivateWindowFocusBackend.hpp"
#include "Platform/Accessibility/PrivateWindowFocusBytes.hpp"

namespace torvane::private_window_focus_backend_tests {
namespace {

using Ranges = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

TEST(PrivateWindowFocusBytesTests, TokenAndMakeKeyRecordBytes) {
    // Both numbers are stored low byte first: 501 is 0x1F5, so the token opens with F5 01, and the
    // element id comes out as 08 down to 01. Its eight different bytes make a swap or a shift
    // visible.
    const auto token = remoteAXToken(501, 0x0102030405060708ULL);
    EXPECT_EQ(std::vector<std::uint8_t>(token.begin(), token.end()),
              (std::vector<std::uint8_t>{0xF5, 0x01, 0, 0, 0, 0, 0, 0, 0x6F, 0x63, 0x6F, 0x63, 0x08, 0x07, 0x06, 0x05,
                                         0x04, 0x03, 0x02, 0x01}));

    for (const std::uint8_t kind : {1, 2}) {
        const auto record = makeKeyEventRecord(0xA1B2C3D4, kind);
        // Whole arrays are compared, so a byte not set below must be zero in the record. The
        // window number sits at 0x3C, low byte first: 0xA1B2C3D4 reads D4 C3 B2 A1.
        std::array<std::uint8_t, 248> expected{};
        expected[0x04] = 0xF8;
        expected[0x08] = kind;
        for (int i = 0x20; i <= 0x2F; ++i) expected[i] = 0xFF;
        expected[0x3A] = 0x10;
        expected[0x3C] = 0xD4;
        expected[0x3D] = 0xC3;
        expected[0x3E] = 0xB2;
        expected[0x3F] = 0xA1;
        // The cast makes a failure print the number; a streamed uint8_t would come out as a
        // character.
        EXPECT_EQ(record, expected) << int(kind);
    }
}

TEST(PrivateWindowFocusBytesTests, ScanRangesAroundTheAnchorsThenTheFirstThousand) {
    struct Case {
        std::set<std::uint64_t> anchors;
        Ranges expected;
    };
    // An anchor opens a range from 128 below it to 2048 above it, clamped to 0 and 10000, and {0,
    // 1000} comes last. 9000 gives 8872 and 11048, cut to 10000. 10100 still yields 9972 to 10000,
    // but 12000 would start at 11872, past the limit, and is dropped. Ranges are not merged, as
    // 100 and 200 show. UINT64_MAX must yield no range either; adding 2048 to it unchecked would
    // wrap round to 2047.
    const Case cases[] = {
        {{}, {{0, 1000}}},
        {{50}, {{0, 2098}, {0, 1000}}},
        {{9000}, {{8872, 10000}, {0, 1000}}},
        {{12000}, {{0, 1000}}},
        {{10100}, {{9972, 10000}, {0, 1000}}},
        {{200, 100}, {{0, 2148}, {72, 2248}, {0, 1000}}},
        {{UINT64_MAX}, {{0, 1000}}},
    };
    for (const auto& c : cases) EXPECT_EQ(remoteScanRanges(c.anchors), c.expected);
}

// Members initialise in declaration order, so world must stay ahead of desktop, logs and the
// window numbers, which are taken from it. Photo belongs to a second process, so that a window
// with the wrong owner can be tried. Gamma's element id of 3000 keeps it outside both the first
// thousand ids and the range around Alpha's 101, which ends at 2149.
class PrivateWindowFocusBackendTest : public ::testing::Test {
protected:
    static constexpr os::ProcessID editor = 501;

    PrivateWindowFocusBackendTest()
        : world(os::DesktopBuilder()
                    .display(Rect(0, 0, 1440, 900), {1, 2})
                    .app("Editor", "org.example.editor", editor)
                    .window("Alpha", Rect(100, 100, 800, 600), 1)
                    .window("Beta", Rect(100, 100, 800, 600), 2)
                    .window("Gamma", Rect(100, 100, 800, 600), 2)
                    .withWindow([](os::WindowDescription& window) { window.elementID = 3000; })
                    .app("Viewer", "org.example.viewer", 502)
                    .window("Photo", Rect(0, 0, 500, 500), 1)) {}

    // Each call makes a separate backend over the same desktop, logs and signals. Tests call it
    // again after changing the symbols, so that no result hangs on functions an earlier backend
    // may already have looked up.
    PrivateWindowFocusBackend make() {
        return PrivateWindowFocusBackend(desktop.privateWindowServer(), desktop.accessibility(), world.clock,
                                         logs.loggers.accessibility, logs.loggers.spaceDiagnostics, signals.sink());
    }
    std::uint64_t elementOf(os::WindowID window) { return *desktop.windowElement(window).elementID; }

    os::SimulatedWorld world;
    os::SimulatedDesktop& desktop = world.desktop;
    testing::LogCapture logs{world.clock};
    testing::SignalCapture signals;
    // The lookups are dereferenced unchecked, so these titles must match the ones given to the
    // builder.
    os::WindowID alpha = *desktop.windowTitled("Alpha");
    os::WindowID beta = *desktop.windowTitled("Beta");
    os::WindowID gamma = *desktop.windowTitled("Gamma");
    os::WindowID photo = *desktop.windowTitled("Photo");
};

TEST_F(PrivateWindowFocusBackendTest, ReadsWindowNumbersAndReportsAMissingFunctionOnce) {
    auto backend = make();
    EXPECT_EQ(backend.windowID(desktop.windowElement(beta)), beta);
    // No element has this id, so the lookup fails and is logged. The successful one before it logs
    // nothing, which leaves one line in all.
    EXPECT_EQ(backend.windowID(os::AXElement{editor, 99999}), std::nullopt);
    EXPECT_EQ(logs.accessibility(),
              (std::vector<std::string>{"Private _AXUIElementGetWindow failed: invalidUIElement (-25202)"}));

    desktop.privateSymbols().removeSymbol("_AXUIElementGetWindow");
    auto without = make();
    EXPECT_EQ(without.windowID(desktop.windowElement(beta)), std::nullopt);
    // The repeat is deliberate: both calls return nothing, yet the signal list below must hold one
    // entry, not two.
    EXPECT_EQ(without.windowID(desktop.windowElement(beta)), std::nullopt);
    EXPECT_EQ(logs.accessibility().back(), "Private _AXUIElementGetWindow symbol unavailable");
    EXPECT_EQ(signals.signals,
              (std::vector<TelemetrySignal>{{"windowFocus.privateAPIUnavailable", {{"missingSymbols", "_AXUIElementGetWindow"}}}}));

    // The other spelling is found as well.
    desktop.privateSymbols().restoreDefaults();
    desktop.privateSymbols().renameSymbol("_AXUIElementGetWindow", "AXUIElementGetWindow");
    EXPECT_EQ(make().windowID(desktop.windowElement(beta)), beta);
}

TEST_F(PrivateWindowFocusBackendTest, ScanFindsTargetWindowsAroundTheAnchorsAndLogsIt) {
    // The probe counts below are worked out from these two ids, so the test stops here if the
    // simulation numbers its elements differently.
    ASSERT_EQ(elementOf(alpha), 101U);
    ASSERT_EQ(elementOf(beta), 108U);
    auto backend = make();
    auto& symbols = desktop.privateSymbols();
    struct Case {
        std::set<os::WindowID> targets;
        std::set<std::uint64_t> anchors;
        std::vector<os::WindowID> found;
        std::string log;
        std::uint64_t probes;
    };
    // Probing starts at the low end of a range and leaves out its upper end. Anchor 101 gives 0 to
    // 2149, so reaching 108 takes ids 0 to 108, or 109 probes. In the second case the first range
    // costs 2149 probes and the next runs from 2872 to 3000, another 129, which makes 2278.
    // resolvedWindowCount includes windows nobody asked for, such as Alpha at 101.
    const Case cases[] = {
        // Stops as soon as every target is found.
        {{beta}, {101}, {beta},
         fmt::format("targets=[{}] anchors=[101] matches=[{}:108] matchedCount=1 resolvedWindowCount=2 scannedCount=109",
                     beta, beta),
         109},
        // Overlapping ranges probe each id once; matches come in the order found.
        {{gamma, beta}, {3000, 101}, {beta, gamma},
         fmt::format("targets=[{},{}] anchors=[101,3000] matches=[{}:108,{}:3000] matchedCount=2 resolvedWindowCount=3 "
                     "scannedCount=2278",
                     beta, gamma, beta, gamma),
         2278},
        // Without anchors only the first thousand ids are probed.
        {{gamma}, {}, {},
         fmt::format("targets=[{}] anchors=[] matches=[] matchedCount=0 resolvedWindowCount=2 scannedCount=1000", gamma),
         1000},
    };
    for (const auto& c : cases) {
        logs.store->clear();
        // The counter keeps running from case to case, so only the difference belongs to this
        // scan.
        const auto before = symbols.remoteTokenProbeCount();
        std::vector<os::WindowID> found;
        for (const auto& window : backend.remoteWindows(editor, c.targets, c.anchors)) {
            EXPECT_EQ(window.element, desktop.windowElement(window.windowID));
            EXPECT_EQ(window.elementID, elementOf(window.windowID));
            // The timeout must already be set on an element when the scan hands it out.
            EXPECT_EQ(desktop.accessibility().messagingTimeout(window.element), 0.8F);
            found.push_back(window.windowID);
        }
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(logs.spaceDiagnostics(),
                  std::vector<std::string>{"SpaceCycleDiagnostics remote-ax-scan pid=501 " + c.log + " elapsedMs=0"});
        EXPECT_EQ(symbols.remoteTokenProbeCount() - before, c.probes);
    }

    // No target: nothing is probed, logged or reported.
    logs.store->clear();
    const auto before = symbols.remoteTokenProbeCount();
    EXPECT_TRUE(backend.remoteWindows(editor, {}, {101}).empty());
    EXPECT_EQ(symbols.remoteTokenProbeCount(), before);
    EXPECT_TRUE(logs.spaceDiagnostics().empty());
    EXPECT_TRUE(signals.signals.empty());
}

TEST_F(PrivateWindowFocusBackendTest, OneRememberedElementCountsOnlyForItsOwnWindow) {
    auto backend = make();
    // The element behind the id must report the very window asked for. Element 108 is Beta's, so
    // it gives nothing for Gamma, and 4444 gives nothing for Beta.
    EXPECT_EQ(backend.remoteWindow(editor, beta, 108), (RemoteAXWindow{desktop.windowElement(beta), beta, 108}));
    EXPECT_EQ(backend.remoteWindow(editor, gamma, 108), std::nullopt);
    EXPECT_EQ(backend.remoteWindow(editor, beta, 4444), std::nullopt);
    desktop.closeWindow(beta);
    // The same arguments matched before the window closed, so an answer kept from the earlier call
    // would fail here.
    EXPECT_EQ(backend.remoteWindow(editor, beta, 108), std::nullopt);

    // Both spellings go, so that neither can be found. The signal names only the one with the
    // underscore, and the single lookup and the scan share that one report.
    desktop.privateSymbols().removeSymbol("_AXUIElementCreateWithRemoteToken");
    desktop.privateSymbols().removeSymbol("AXUIElementCreateWithRemoteToken");
    auto without = make();
    EXPECT_EQ(without.remoteWindow(editor, alpha, 101), std::nullopt);
    EXPECT_TRUE(without.remoteWindows(editor, {alpha}, {}).empty());
    EXPECT_EQ(signals.signals, (std::vector<TelemetrySignal>{{"windowFocus.privateAPIUnavailable",
                                                              {{"missingSymbols", "_AXUIElementCreateWithRemoteToken"}}}}));
}

TEST_F(PrivateWindowFocusBackendTest, PreciseFocusBringsTheProcessForwardForOneWindowAndMakesItKey) {
    auto backend = make();
    EXPECT_TRUE(backend.focusPrecisely(beta, editor));
    EXPECT_EQ(desktop.journal(os::DesktopEventKind::frontProcessRequested),
              (std::vector<os::DesktopEvent>{{os::DesktopEventKind::frontProcessRequested, editor, beta, "options=512"}}));
    const auto input = desktop.processInput(editor);
    // The loop below indexes two records, so the test must stop if there are fewer. It also fixes
    // their order: kind 1 first, then kind 2.
    ASSERT_EQ(input.size(), 2U);
    for (std::uint8_t kind = 1; kind <= 2; ++kind) {
        const auto record = makeKeyEventRecord(beta, kind);
        EXPECT_EQ(input[kind - 1].record, std::vector<std::uint8_t>(record.begin(), record.end()));
    }
    EXPECT_EQ(desktop.focusedWindow(editor), beta);
    // Beta was placed on Space 2, so focusing it has to bring that Space up as well.
    EXPECT_EQ(desktop.currentSpace(1), 2U);
    EXPECT_TRUE(signals.signals.empty());
}

TEST_F(PrivateWindowFocusBackendTest, EachFailingStepIsLoggedAndRecordedWithItsReason) {
    // The three calls fail at successive steps: finding the process, bringing it forward, posting
    // the records. A failure in either of the first two ends the attempt, so no input reaches the
    // process.
    auto backend = make();
    // No such process: nothing is brought forward or posted.
    EXPECT_FALSE(backend.focusPrecisely(beta, 9999));
    EXPECT_TRUE(desktop.processInput(9999).empty());
    // A window of another process is refused.
    EXPECT_FALSE(backend.focusPrecisely(photo, editor));
    EXPECT_TRUE(desktop.processInput(editor).empty());

    // A refused first record still sends the second.
    int posts = 0;
    // Byte 8 holds the kind, as in makeKeyEventRecord, so this replacement refuses the first
    // record and accepts the second. One refusal is enough to make the whole call return false.
    desktop.privateSymbols().replaceSymbol(
        "SLPSPostEventRecordTo",
        os::PostEventRecordToFunction{[&](const os::ProcessSerialNumber&, std::span<const std::uint8_t> record) {
            ++posts;
            return record[8] == 1 ? -1 : 0;
        }});
    EXPECT_FALSE(make().focusPrecisely(beta, editor));
    EXPECT_EQ(posts, 2);

    EXPECT_EQ(logs.accessibility(),
              (std::vector<std::string>{
                  "Private precise focus could not resolve process serial number for pid 9999: -600",
                  fmt::format("Private precise focus failed for pid 501 window {}: 1001", photo),
                  fmt::format("Private precise focus make-key events failed for pid 501 window {}", beta)}));
    EXPECT_EQ(signals.signals, (std::vector<TelemetrySignal>{{"windowFocus.privateAPIFailed", {{"reason", "processSerialNumber"}}},
                                                             {"windowFocus.privateAPIFailed", {{"reason", "setFrontProcess"}}},
                                                             {"windowFocus.privateAPIFailed", {{"reason", "makeKeyEvents"}}}}));
}

TEST_F(PrivateWindowFocusBackendTest, WithoutItsFunctionsPreciseFocusFallsBackAndReportsTheSetOnce) {
    // Both functions are missing at once, and they are reported in a single signal with their
    // names in alphabetical order, joined by a comma.
    desktop.privateSymbols().removeImage(os::PrivateImagePath::skyLight);
    auto backend = make();
    EXPECT_FALSE(backend.focusPrecisely(beta, editor));
    EXPECT_FALSE(backend.focusPrecisely(beta, editor));
    // Two equal lines are expected: the log is written on each call, while the signal for the same
    // two calls is sent once.
    EXPECT_EQ(logs.accessibility(),
              (std::vector<std::string>(2, "Private precise focus unavailable; falling back to standard activation")));
    EXPECT_EQ(signals.signals,
              (std::vector<TelemetrySignal>{{"windowFocus.privateAPIUnavailable",
                                             {{"missingSymbols", "SLPSPostEventRecordTo,SLPSSetFrontProcessWithOptions"}}}}));
    EXPECT_TRUE(desktop.journal(os::DesktopEventKind::frontProcessRequested).empty());
}

}  // namespace
}  // namespace torvane::private_window_focus_backend_tests
