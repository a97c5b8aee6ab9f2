/*
 * Checks how the window provider brings a chosen window forward, by precise focus through private
 * system functions or by standard activation, which is also what precise focus falls back to. The
 * fixture discovers Editor's windows first, because focusing needs the handle the provider keeps
 * for a snapshot's id. Tests then remove functions, refuse reads or writes, or change a window,
 * and compare the result with the desktop's state. The activation count, telemetry signals, logs
 * and desktop journal show which path was taken and why.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "WindowProviderTestSupport.hpp"

namespace torvane::window_focusing_tests {
namespace {

using os::DesktopEventKind;
using os::WindowDescription;

// Viewer in front; Editor with "Main" on the shown Space 1, "Away" on the hidden Space 2 and a
// minimized "Docked".
os::DesktopBuilder focusDesktop() {
    // Viewer starts in front, so a successful focus has to change the frontmost app as well as the
    // window.
    return os::DesktopBuilder()
        .display(Rect(0, 0, 1440, 900), {1, 2})
        .app("Editor", "org.example.editor", 501)
        .window("Main", Rect(100, 100, 800, 600), 1)
        .window("Away", Rect(200, 100, 800, 600), 2)
        .window("Docked", Rect(300, 100, 800, 600), 1)
        .withWindow([](WindowDescription& window) { window.minimized = true; })
        .app("Viewer", "org.example.viewer", 502)
        .window("Photo", Rect(0, 0, 500, 500), 1)
        .frontmost("Viewer");
}

class WindowFocusingTest : public testing::WindowProviderTest {
protected:
    // The body runs after the members below are initialised, so discover() can already use editor
    // and snapshots.
    WindowFocusingTest() : WindowProviderTest(focusDesktop()) { discover(); }

    // Replaces the snapshots and thereby their ids, which must be known to the provider in use. It
    // has to run again after build().
    void discover(bool includeOtherSpaces = true) {
        snapshots.clear();
        for (auto& window : provider->windows(editor, true, includeOtherSpaces)) snapshots.emplace(window.title, window);
    }
    // The title must be one that discover() found: at() throws for an unknown title, which fails
    // the test instead of focusing some other window.
    bool focus(const std::string& title, WindowFocusMode mode) {
        return provider->focus(snapshots.at(title), editor, activation(), mode);
    }
    std::vector<TelemetrySignal> fallbacks() const { return signals.named("windowFocus.fallbackUsed"); }
    // Signals are compared whole, so an expected fallback has to match in both reason and mode.
    static TelemetrySignal fallback(const char* reason, const char* mode) {
        return TelemetrySignal{"windowFocus.fallbackUsed", {{"reason", reason}, {"mode", mode}}};
    }

    RunningAppSnapshot editor = app(501);
    std::map<std::string, WindowSnapshot> snapshots;
};

TEST_F(WindowFocusingTest, PreciseFocusBringsAWindowOnAnotherSpaceForward) {
    // Drops what the discovery in the constructor logged, because the complete list of messages is
    // compared below.
    logs.store->clear();
    EXPECT_TRUE(focus("Away", WindowFocusMode::precisePreferred));
    EXPECT_EQ(desktop.frontmostApp(), 501);
    EXPECT_EQ(desktop.focusedWindow(501), window("Away"));
    EXPECT_EQ(desktop.mainWindow(501), window("Away"));
    // Away is on Space 2, so focusing it also switches the display. The two log lines show the
    // same change, from currentSpace=1 to currentSpace=2.
    EXPECT_EQ(desktop.currentSpace(1), 2U);
    // No activation and no fallback signal: the private functions did the work alone.
    EXPECT_EQ(activations, 0);
    EXPECT_TRUE(fallbacks().empty());
    EXPECT_EQ(logs.spaceDiagnostics(),
              (std::vector<std::string>{
                  fmt::format("SpaceCycleDiagnostics focus-start app=Editor title=\"Away\" mode=precisePreferred focused=false "
                              "minimized=false cgWindowID={} currentSpace=1 windowSpaces=[2]",
                              window("Away")),
                  fmt::format("SpaceCycleDiagnostics private-focus-succeeded app=Editor title=\"Away\" cgWindowID={} "
                              "currentSpace=2 windowSpaces=[2]",
                              window("Away"))}));
    EXPECT_TRUE(logs.accessibility().empty());
}

TEST_F(WindowFocusingTest, EachMissingPrivateFunctionFallsBackToActivation) {
    struct Case {
        const char* symbol;
        // The name expected in the telemetry signal, or nothing where the missing function must
        // not be reported.
        std::optional<std::string> reportedAs;
        bool precise;
    };
    const Case cases[] = {
        {"_AXUIElementGetWindow", "_AXUIElementGetWindow", false},
        {"GetProcessForPID", "GetProcessForPID", false},
        {"SLPSSetFrontProcessWithOptions", "SLPSSetFrontProcessWithOptions", false},
        {"SLPSPostEventRecordTo", "SLPSPostEventRecordTo", false},
        // Not needed for focus, nor are the Space functions.
        {"_AXUIElementCreateWithRemoteToken", std::nullopt, true},
        {"CGSGetActiveSpace", std::nullopt, true},
        {"CGSCopySpacesForWindows", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        // Brings back the symbol the previous case removed, so that exactly one is missing each
        // time.
        desktop.privateSymbols().restoreDefaults();
        desktop.privateSymbols().removeSymbol(c.symbol);
        // The previous case left Editor in front with Main focused. Without this step the next one
        // could pass without doing anything.
        desktop.activateApp(502);
        build();
        // Reads the shown Space alone, which is enough for Main and does not rely on the Space
        // functions that some cases remove.
        discover(false);
        // Cleared after build() and discover(), so the signal about a missing function expected
        // below has to come from the focus call itself.
        signals.signals.clear();
        activations = 0;

        EXPECT_TRUE(focus("Main", WindowFocusMode::precisePreferred));
        EXPECT_EQ(desktop.focusedWindow(501), window("Main"));
        // The standard path accounts for two activations and precise focus for none, so the count
        // tells which one ran.
        EXPECT_EQ(activations, c.precise ? 0 : 2);
        EXPECT_EQ(fallbacks(), c.precise ? std::vector<TelemetrySignal>{}
                                         : std::vector<TelemetrySignal>{fallback("privateFocusUnavailableOrFailed",
                                                                                 "precisePreferred")});
        const auto unavailable = signals.named("windowFocus.privateAPIUnavailable");
        if (c.reportedAs) {
            EXPECT_EQ(unavailable, (std::vector<TelemetrySignal>{{"windowFocus.privateAPIUnavailable",
                                                                  {{"missingSymbols", *c.reportedAs}}}}));
        } else {
            EXPECT_TRUE(unavailable.empty());
        }
    }
    // Checks the last case, where the Spaces of a window cannot be read: focus still succeeds and
    // the log says unavailable. The window number is in the log although a read of the shown Space
    // alone leaves it out of the snapshot.
    EXPECT_EQ(logs.spaceDiagnostics().back(), "SpaceCycleDiagnostics private-focus-succeeded app=Editor title=\"Main\" "
                                              "cgWindowID=" + std::to_string(window("Main")) +
                                                  " currentSpace=1 windowSpaces=[unavailable]");
}

TEST_F(WindowFocusingTest, FocusThatDoesNotStickFallsBackWithItsOwnReason) {
    // The private functions work here, but the app does not keep the focus it is given, which
    // makes the check after raising the window fail.
    desktop.accessibility().setFocusSticks(501, false);
    logs.store->clear();
    // Still true, because the standard activation that follows is accepted, as the last log line
    // says.
    EXPECT_TRUE(focus("Away", WindowFocusMode::precisePreferred));
    EXPECT_EQ(fallbacks(), std::vector<TelemetrySignal>{fallback("privateAXSyncFailed", "precisePreferred")});
    EXPECT_EQ(activations, 2);
    EXPECT_EQ(logs.accessibility(),
              (std::vector<std::string>{"Private precise focus raised Editor window Away without accepted AX focus state; "
                                        "falling back to standard activation"}));
    // currentSpace is already 2 in this message: the window was raised and its Space shown before
    // the check failed.
    EXPECT_EQ(logs.withPrefix("SpaceDiagnostics", "SpaceCycleDiagnostics private-focus-ax-sync-failed"),
              (std::vector<std::string>{fmt::format("SpaceCycleDiagnostics private-focus-ax-sync-failed app=Editor title=\"Away\" "
                                                    "cgWindowID={} currentSpace=2 windowSpaces=[2]",
                                                    window("Away"))}));
    EXPECT_EQ(logs.spaceDiagnostics().back(), "SpaceCycleDiagnostics focus-fallback-result accepted=true");
}

TEST_F(WindowFocusingTest, WithoutAFocusStateToReadOneAcceptedWriteIsEnough) {
    const auto application = os::AXElement::application(501);
    // With both reads failing, the provider cannot compare the app's focused or main window with
    // the one it asked for. The two refused writes below leave the window's own main flag as the
    // write that counts.
    desktop.accessibility().failAttributeRead(application, os::AXAttribute::focusedWindow, os::AXError::noValue);
    desktop.accessibility().failAttributeRead(application, os::AXAttribute::mainWindow, os::AXError::noValue);
    desktop.accessibility().failAttributeWrite(application, os::AXAttribute::focusedWindow, os::AXError::cannotComplete);
    desktop.accessibility().failAttributeWrite(application, os::AXAttribute::mainWindow, os::AXError::cannotComplete);
    EXPECT_TRUE(focus("Away", WindowFocusMode::precisePreferred));
    EXPECT_EQ(activations, 0);
    EXPECT_TRUE(fallbacks().empty());
    EXPECT_EQ(logs.accessibility(),
              (std::vector<std::string>{"AX focus set focused window failed for Editor window Away: cannotComplete (-25204)",
                                        "AX focus set main window failed for Editor window Away: cannotComplete (-25204)"}));

    // With the window's own flag refused too, nothing confirms it: standard activation follows.
    desktop.accessibility().failAttributeWrite(element("Away"), os::AXAttribute::main, os::AXError::cannotComplete);
    // The result stays true, now by way of the standard path, so the fallback signal is what shows
    // the difference.
    EXPECT_TRUE(focus("Away", WindowFocusMode::precisePreferred));
    EXPECT_EQ(fallbacks(), std::vector<TelemetrySignal>{fallback("privateAXSyncFailed", "precisePreferred")});
}

TEST_F(WindowFocusingTest, StandardActivationNeedsAnAcceptedActivation) {
    EXPECT_TRUE(focus("Main", WindowFocusMode::standardActivationOnly));
    EXPECT_EQ(desktop.focusedWindow(501), window("Main"));
    EXPECT_EQ(activations, 2);
    // No fallback is reported, since standard activation was the mode asked for and not a
    // substitute.
    EXPECT_TRUE(fallbacks().empty());
    // The private route to the front must not even be tried in this mode.
    EXPECT_EQ(desktop.journal(DesktopEventKind::frontProcessRequested).size(), 0U);

    desktop.workspace().refuseActivation(501, os::ActivationPath::plain);
    // Editor is already in front with Main focused from the first half, yet a refused activation
    // makes the result false.
    EXPECT_FALSE(focus("Main", WindowFocusMode::standardActivationOnly));
    EXPECT_EQ(logs.spaceDiagnostics().back(), "SpaceCycleDiagnostics focus-fallback-result accepted=false");
}

TEST_F(WindowFocusingTest, AnAcceptedActivationWithEveryWriteRefusedAsksTheApp) {
    const auto application = os::AXElement::application(501);
    desktop.accessibility().failAttributeWrite(application, os::AXAttribute::focusedWindow, os::AXError::cannotComplete);
    desktop.accessibility().failAttributeWrite(application, os::AXAttribute::mainWindow, os::AXError::cannotComplete);
    for (const auto* title : {"Away", "Main"}) {
        // Raising is refused for both windows too. With none of these requests accepted, the
        // answer depends on which window the app itself reports as focused.
        desktop.accessibility().failAttributeWrite(element(title), os::AXAction::raise, os::AXError::actionUnsupported);
    }
    // The app reports Main as focused: not the window asked for.
    EXPECT_FALSE(focus("Away", WindowFocusMode::standardActivationOnly));
    EXPECT_EQ(logs.accessibility().back(), "AX focus raise failed for Editor window Away: actionUnsupported (-25206)");
    // The same refusals as for Away, but the app names Main as its focused window, and that is
    // accepted as success.
    EXPECT_TRUE(focus("Main", WindowFocusMode::standardActivationOnly));
    desktop.accessibility().failAttributeRead(application, os::AXAttribute::focusedWindow, os::AXError::noValue);
    desktop.accessibility().failAttributeRead(application, os::AXAttribute::mainWindow, os::AXError::noValue);
    // With no window reported either, an accepted activation alone does not count as focusing the
    // window.
    EXPECT_FALSE(focus("Main", WindowFocusMode::standardActivationOnly));
}

TEST_F(WindowFocusingTest, AMinimizedWindowIsUnminimizedEvenWhenItsSnapshotIsOlder) {
    desktop.clearJournal();
    EXPECT_TRUE(focus("Docked", WindowFocusMode::standardActivationOnly));
    const auto& journal = desktop.journal();
    ASSERT_FALSE(journal.empty());
    // Unminimizing has to come first, ahead of any activation or raise in the journal.
    EXPECT_EQ(journal.front().kind, DesktopEventKind::windowUnminimized);
    EXPECT_FALSE(desktop.window(window("Docked")).state.minimized);

    // Minimized since the snapshot was taken: the element says so, and it comes back too.
    desktop.setWindowMinimized(window("Main"), true);
    // Minimizing the window is a desktop change of its own, so the journal is emptied before the
    // focus call is measured. The snapshot is not taken again and still describes Main as not
    // minimized.
    desktop.clearJournal();
    EXPECT_TRUE(focus("Main", WindowFocusMode::standardActivationOnly));
    EXPECT_EQ(desktop.journal(DesktopEventKind::windowUnminimized).size(), 1U);
    EXPECT_FALSE(desktop.window(window("Main")).state.minimized);
    // Not minimized: never unminimized.
    desktop.clearJournal();
    EXPECT_TRUE(focus("Main", WindowFocusMode::standardActivationOnly));
    EXPECT_TRUE(desktop.journal(DesktopEventKind::windowUnminimized).empty());
}

TEST_F(WindowFocusingTest, AWindowWithoutAHandleActivatesTheWholeApp) {
    for (const auto mode : {WindowFocusMode::precisePreferred, WindowFocusMode::standardActivationOnly}) {
        auto unknown = snapshots.at("Main");
        // A new id that the provider has no handle for; title and the other traits still match,
        // which must not be enough to find the window.
        unknown.id = Uuid::random();
        desktop.clearJournal();
        signals.signals.clear();
        // False although the app is activated, because the window asked for was not focused.
        EXPECT_FALSE(provider->focus(unknown, editor, activation(), mode));
        // Unlike a normal standard activation, a missing handle is reported as a fallback in both
        // modes.
        EXPECT_EQ(fallbacks(), std::vector<TelemetrySignal>{fallback("missingAXHandle", std::string(rawValue(mode)).c_str())});
        // Exactly one request, for the whole app with its windows, and the same whether precise
        // focus was asked for or not.
        EXPECT_EQ(desktop.journal(DesktopEventKind::activationRequested),
                  (std::vector<os::DesktopEvent>{{DesktopEventKind::activationRequested, 501, std::nullopt, "plain allWindows=true"}}));
        EXPECT_EQ(logs.accessibility().back(), "Focus fallback for Main: missing AX handle");
    }
}

}  // namespace
}  // namespace torvane::window_focusing_tests
