// Focusing windows on the X11 desktop through the system's own window provider: a window on
// another desktop is found (by a remote-token scan, as the platform's quirks ask) and focused by
// switching to its desktop first.

#include <set>

#include "Features/Telemetry/AppLoggers.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/X11/X11DesktopTestSupport.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"

namespace torvane::os::x11_desktop_focus_tests {
namespace {

// What the X server itself says now, read on a connection of the test's own.
struct ServerState {
    std::uint32_t currentDesktop = 0;
    xcb_window_t activeWindow = XCB_WINDOW_NONE;
};

ServerState serverState(const std::string& displayName) {
    auto connection = X11Connection::open(displayName);
    EXPECT_TRUE(connection);
    auto& ewmh = (*connection)->ewmh();
    ServerState state;
    xcb_ewmh_get_current_desktop_reply(&ewmh, xcb_ewmh_get_current_desktop(&ewmh, 0), &state.currentDesktop, nullptr);
    xcb_ewmh_get_active_window_reply(&ewmh, xcb_ewmh_get_active_window(&ewmh, 0), &state.activeWindow, nullptr);
    return state;
}

class X11DesktopFocusTest : public X11DesktopTest {
protected:
    void buildProvider() {
        auto& d = desktop();
        animations_ = std::make_unique<AXWindowAnimationAttributeClient>(d.accessibility(), "AXEnhancedUserInterface");
        spaces_ = std::make_unique<PrivateSpaceDiagnostics>(d.privateWindowServer(), d.screens(), loggers_.spaceDiagnostics);
        backend_ = std::make_unique<PrivateWindowFocusBackend>(d.privateWindowServer(), d.accessibility(), clock_,
                                                               loggers_.accessibility, loggers_.spaceDiagnostics,
                                                               TelemetrySignalSink{});
        cache_ = std::make_unique<SpaceWindowCacheStore>(cacheFolder_.path() / "space-window-cache.json", queue_, [] {},
                                                         clock_, processInfo_, loggers_.spaceDiagnostics);
        provider_ = std::make_unique<AccessibilityWindowProvider>(AccessibilityWindowProviderServices{
            d.accessibility(), d.windowServer(), d.screens(), d.workspace(), *backend_, *spaces_, *cache_, *animations_,
            clock_, loggers_.accessibility, loggers_.spaceDiagnostics, TelemetrySignalSink{}});
    }

    RunningAppSnapshot app(ProcessID pid) {
        const auto record = desktop().workspace().runningApplication(pid);
        RunningAppSnapshot snapshot;
        snapshot.localizedName = record->localizedName.value_or("");
        snapshot.bundleIdentifier = record->bundleIdentifier;
        snapshot.processIdentifier = pid;
        snapshot.isActive = record->isActive;
        return snapshot;
    }

    AccessibilityWindowProvider::ActivateApp activation() {
        return [this](const RunningAppSnapshot& target, bool allWindows) {
            ++activations_;
            return desktop().workspace().activate(target.processIdentifier, ActivationOptions{allWindows});
        };
    }

    // The provider's own time: only its pause after a failed scan reads it.
    ManualExecutor providerExecutor_;
    ManualClock clock_{providerExecutor_};
    AppLoggers loggers_ = AppLoggers::make(Logger());
    FakeProcessInfo processInfo_;
    ManualWorkQueue queue_;
    torvane::testing::TemporaryDirectory cacheFolder_;
    std::unique_ptr<AXWindowAnimationAttributeClient> animations_;
    std::unique_ptr<PrivateSpaceDiagnostics> spaces_;
    std::unique_ptr<PrivateWindowFocusBackend> backend_;
    std::unique_ptr<SpaceWindowCacheStore> cache_;
    std::unique_ptr<AccessibilityWindowProvider> provider_;
    int activations_ = 0;
};

struct FocusCase {
    const char* name;
    WindowFocusMode mode;
};

class X11DesktopCrossDesktopFocusTest : public X11DesktopFocusTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(X11DesktopCrossDesktopFocusTest, AWindowOnAnotherDesktopIsFocusedWithItsDesktopShown) {
    auto& editor = startApp();
    auto& other = startApp();
    open(editor, "Editor", "0", Rect(50, 50, 500, 400), "Editor here");
    const auto far = open(editor, "Editor", "2", Rect(80, 80, 500, 400), "Editor far");
    const auto otherWindow = open(other, "Other", "0", Rect(300, 300, 500, 400), "Other here");
    ASSERT_TRUE(settle([&] { return desktop().activeWindow() == otherWindow; }));
    buildProvider();

    const auto editorApp = app(editor.pid());
    const auto windows = provider_->windows(editorApp, false, true);
    const auto found = std::ranges::find(windows, std::string("Editor far"), &WindowSnapshot::title);
    ASSERT_NE(found, windows.end());
    EXPECT_EQ(found->cgWindowID, far);
    EXPECT_EQ(found->spaceIDs, std::vector<SpaceID>{3});

    std::vector<WorkspaceNotification> heard;
    std::vector<Subscription> subscriptions;
    for (const auto name : {WorkspaceNotificationName::didActivateApplication, WorkspaceNotificationName::activeSpaceDidChange}) {
        subscriptions.push_back(desktop().workspace().observe(name, [&](const auto& note) { heard.push_back(note); }));
    }
    EXPECT_TRUE(provider_->focus(*found, editorApp, activation(), GetParam().mode));
    const auto state = serverState(server().displayName());
    EXPECT_EQ(state.currentDesktop, 2U);
    EXPECT_EQ(state.activeWindow, far);
    EXPECT_EQ(desktop().workspace().frontmostApplication()->processIdentifier, editor.pid());
    // The Space changed and the app came to the front (in which order depends on the mode: standard
    // activation first brings the app's main window forward, here on the first desktop).
    const auto heardOf = [&](WorkspaceNotificationName name) {
        return std::ranges::find(heard, name, &WorkspaceNotification::name) != heard.end();
    };
    EXPECT_TRUE(settle([&] {
        return heardOf(WorkspaceNotificationName::activeSpaceDidChange) &&
               heardOf(WorkspaceNotificationName::didActivateApplication);
    }));
    const auto activation = std::ranges::find(heard, WorkspaceNotificationName::didActivateApplication, &WorkspaceNotification::name);
    ASSERT_NE(activation, heard.end());
    EXPECT_EQ(activation->application->processIdentifier, editor.pid());
}

INSTANTIATE_TEST_SUITE_P(Modes, X11DesktopCrossDesktopFocusTest,
                         ::testing::Values(FocusCase{"precise", WindowFocusMode::precisePreferred},
                                           FocusCase{"standard", WindowFocusMode::standardActivationOnly}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window that takes no keyboard focus (WM_HINTS input False, as xclock's) never becomes the
// window manager's active window: shown on its desktop and raised, it counts as focused at once,
// and its app is the frontmost one; a window that takes focus afterwards is focused as before.
TEST_P(X11DesktopCrossDesktopFocusTest, AWindowThatTakesNoFocusIsFocusedByBeingShownAndRaised) {
    auto& clock = startApp();
    auto& other = startApp();
    const auto face = open(clock, "Clock", "1", Rect(60, 60, 200, 200), "Clock face");
    clock.writeLine("noinput " + std::to_string(face));
    ASSERT_EQ(clock.readLine(), "ok");
    const auto otherWindow = open(other, "Other", "0", Rect(300, 300, 500, 400), "Other here");
    ASSERT_TRUE(settle([&] { return desktop().activeWindow() == otherWindow; }));
    buildProvider();

    const auto clockApp = app(clock.pid());
    const auto windows = provider_->windows(clockApp, false, true);
    const auto found = std::ranges::find(windows, std::string("Clock face"), &WindowSnapshot::title);
    ASSERT_NE(found, windows.end());
    EXPECT_TRUE(provider_->focus(*found, clockApp, activation(), GetParam().mode));
    EXPECT_EQ(serverState(server().displayName()).currentDesktop, 1U);
    EXPECT_EQ(desktop().windowsFrontToBack().front(), face);
    EXPECT_EQ(desktop().workspace().frontmostApplication()->processIdentifier, clock.pid());

    // Back to a window that takes the focus: the window manager's active window again.
    const auto otherApp = app(other.pid());
    const auto otherWindows = provider_->windows(otherApp, false, true);
    ASSERT_FALSE(otherWindows.empty());
    EXPECT_TRUE(provider_->focus(otherWindows.front(), otherApp, activation(), GetParam().mode));
    EXPECT_EQ(serverState(server().displayName()).activeWindow, otherWindow);
    EXPECT_EQ(desktop().workspace().frontmostApplication()->processIdentifier, other.pid());
}

// Every xterm window is a process of its own: the processes of one app (one desktop entry, or one
// window class without an entry) are one app, whose windows are all candidates, the shown desktop's
// among them; it keeps running while any of its processes shows a window.
TEST_F(X11DesktopFocusTest, TheProcessesOfOneAppAreOneAppWithEveryWindow) {
    auto& first = startApp();
    auto& second = startApp();
    auto& third = startApp();
    auto& other = startApp();
    open(first, "XTerm", "1", Rect(50, 50, 500, 400), "Term far");
    open(second, "XTerm", "0", Rect(90, 90, 500, 400), "Term here");
    const auto thirdWindow = open(third, "XTerm", "0", Rect(130, 130, 500, 400), "Term also here");
    const auto otherWindow = open(other, "Other", "0", Rect(300, 300, 500, 400), "Other here");
    ASSERT_TRUE(settle([&] { return desktop().activeWindow() == otherWindow; }));
    auto& workspace = desktop().workspace();
    std::vector<WorkspaceNotification> terminated;
    auto terminations = workspace.observe(WorkspaceNotificationName::didTerminateApplication,
                                          [&](const WorkspaceNotification& note) { terminated.push_back(note); });

    const auto running = workspace.runningApplications();
    ASSERT_EQ(running.size(), 2U);
    EXPECT_EQ(running[0].processIdentifier, first.pid());
    EXPECT_EQ(running[0].bundleIdentifier, "xterm");
    EXPECT_FALSE(workspace.runningApplication(second.pid()));
    buildProvider();
    const auto termApp = app(first.pid());
    const auto titles = [&](bool otherDesktops) {
        std::set<std::string> result;
        for (const auto& window : provider_->windows(termApp, false, otherDesktops)) result.insert(window.title);
        return result;
    };
    EXPECT_EQ(titles(true), (std::set<std::string>{"Term far", "Term here", "Term also here"}));
    EXPECT_EQ(titles(false), (std::set<std::string>{"Term here", "Term also here"}));

    // A window of another process of the app is focused as the app's.
    const auto windows = provider_->windows(termApp, false, false);
    const auto found = std::ranges::find(windows, std::string("Term also here"), &WindowSnapshot::title);
    ASSERT_NE(found, windows.end());
    EXPECT_TRUE(provider_->focus(*found, termApp, activation(), WindowFocusMode::precisePreferred));
    EXPECT_EQ(serverState(server().displayName()).activeWindow, thirdWindow);
    EXPECT_EQ(workspace.frontmostApplication()->processIdentifier, first.pid());

    // The process the app goes by quits: the app lives on in the others.
    first.writeLine("quit");
    EXPECT_EQ(first.readLine(), "bye");
    ASSERT_TRUE(settle([&] { return titles(true).size() == 2; }));
    EXPECT_TRUE(terminated.empty());
    EXPECT_TRUE(workspace.runningApplication(first.pid()));
    for (auto* process : {&second, &third}) {
        process->writeLine("quit");
        EXPECT_EQ(process->readLine(), "bye");
    }
    ASSERT_TRUE(settle([&] { return terminated.size() == 1; }));
    EXPECT_EQ(terminated[0].application->processIdentifier, first.pid());
    EXPECT_EQ(workspace.runningApplications().size(), 1U);
}

TEST_F(X11DesktopFocusTest, ActivatingAnAppShowsItsMainWindowAndHidingMinimizesItsWindows) {
    auto& editor = startApp();
    auto& other = startApp();
    const auto first = open(editor, "Editor", "1", Rect(50, 50, 500, 400), "Editor one");
    const auto second = open(editor, "Editor", "1", Rect(90, 90, 500, 400), "Editor two");
    const auto otherWindow = open(other, "Other", "0", Rect(300, 300, 500, 400), "Other here");
    ASSERT_TRUE(settle([&] { return desktop().activeWindow() == otherWindow; }));
    auto& workspace = desktop().workspace();

    // The app shows nothing here: activation goes to its desktop and its front window there (which
    // of the two the window manager stacked in front is its own affair).
    ASSERT_TRUE(workspace.activate(editor.pid(), ActivationOptions{}));
    EXPECT_EQ(serverState(server().displayName()).currentDesktop, 1U);
    const auto shown = serverState(server().displayName()).activeWindow;
    EXPECT_TRUE(shown == first || shown == second);
    EXPECT_EQ(desktop().windowsFrontToBack().front(), shown);
    EXPECT_TRUE(workspace.runningApplication(editor.pid())->isActive);

    auto& ax = desktop().accessibility();
    const auto application = ax.applicationElement(editor.pid());
    ASSERT_EQ(ax.setAttributeValue(application, AXAttribute::hidden, true), AXError::success);
    EXPECT_TRUE(workspace.runningApplication(editor.pid())->isHidden);
    const auto windows = ax.copyAttributeValue(application, AXAttribute::windows);
    ASSERT_TRUE(windows) << axErrorName(windows.error());
    for (const auto& element : std::get<std::vector<AXElement>>(*windows)) {
        const auto minimized = ax.copyAttributeValue(element, AXAttribute::minimized);
        ASSERT_TRUE(minimized) << axErrorName(minimized.error());
        EXPECT_EQ(*minimized, AXValue(true));
    }
    ASSERT_TRUE(workspace.unhide(editor.pid()));
    EXPECT_FALSE(workspace.runningApplication(editor.pid())->isHidden);
    // Restored back to front, the window that was in front has the focus again.
    ASSERT_TRUE(workspace.activate(editor.pid(), ActivationOptions{}));
    EXPECT_EQ(serverState(server().displayName()).activeWindow, shown);
}

}  // namespace
}  // namespace torvane::os::x11_desktop_focus_tests
