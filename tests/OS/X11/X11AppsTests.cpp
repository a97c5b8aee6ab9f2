// The apps of the X11 desktop, built on a window table of their own: no X server.

#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "OS/X11/X11Apps.hpp"

namespace torvane::os::x11_apps_tests {
namespace {

// Process numbers no process has, so no desktop entry or executable names them.
constexpr ProcessID terminalProcess = 2'000'000'001;
constexpr ProcessID secondTerminal = 2'000'000'002;
constexpr ProcessID panelProcess = 2'000'000'003;
constexpr ProcessID ownProcess = 2'000'000'004;

// The same string fills both name fields and the last one holds no window, so processes in these
// tests share nothing but the class name passed here.
X11WindowIdentity identity(ProcessID pid, std::string className) {
    return X11WindowIdentity{pid, className, className, XCB_WINDOW_NONE};
}

class X11AppsTest : public ::testing::Test {
protected:
    // Tracks a window of `process` as the desktop does: the app it joins, then the window.
    ProcessID showWindow(xcb_window_t window, ProcessID process, const std::string& className,
                         X11WindowKind kind = X11WindowKind::normal) {
        // The result can differ from the process passed in: for window 0x200 of secondTerminal it
        // is terminalProcess, whose app already has that class.
        const auto app = apps.trackAppOf(process, identity(process, className));
        auto& tracked = windows[window];
        tracked.window = window;
        // The identity carries the app's process, the next line the window's real one, so a
        // grouped window can still be traced to the process that owns it.
        tracked.identity = identity(app, className);
        tracked.process = process;
        tracked.kind = kind;
        if (auto* owner = apps.findApp(app)) owner->windows.push_back(window);
        return app;
    }

    // The table, the active window and the index are declared before `apps`, which is built from
    // them. Tests change the first two later and `apps` answers from the new values, so they have
    // to outlive it.
    std::unordered_map<xcb_window_t, X11TrackedWindow> windows;
    xcb_window_t activeWindow = XCB_WINDOW_NONE;
    // No folders, so no desktop entries: window classes are left to name the apps.
    XdgApplicationIndex index{std::vector<std::filesystem::path>{}};
    X11Apps apps{windows, activeWindow, index, ownProcess};
};

TEST_F(X11AppsTest, ProcessesOfOneWindowClassAreOneAppNamedAfterItsFirstProcess) {
    EXPECT_EQ(showWindow(0x100, terminalProcess, "XTerm"), terminalProcess);
    EXPECT_EQ(showWindow(0x200, secondTerminal, "XTerm"), terminalProcess);
    EXPECT_EQ(apps.size(), 1U);
    EXPECT_EQ(apps.findApp(terminalProcess)->processes, (std::set<ProcessID>{terminalProcess, secondTerminal}));

    const auto record = apps.runningApplicationRecord(terminalProcess);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->localizedName, "XTerm");
    EXPECT_EQ(record->activationPolicy, ActivationPolicy::regular);
    EXPECT_FALSE(record->isActive);
    // A process that joined another's app has no record of its own.
    EXPECT_EQ(apps.runningApplicationRecord(secondTerminal), std::nullopt);

    // The second process closed its window: the app lets go of it.
    windows.erase(0x200);
    // Only the table lost window 0x200; the app's own list still holds its number, so the drop has
    // to go by the table.
    apps.dropProcessesWithoutWindows(terminalProcess);
    EXPECT_EQ(apps.findApp(terminalProcess)->processes, std::set<ProcessID>{terminalProcess});
}

TEST_F(X11AppsTest, TheProgramItselfIsNeverGroupedAndTakesThePolicyItSets) {
    showWindow(0x100, terminalProcess, "XTerm");
    EXPECT_EQ(showWindow(0x300, ownProcess, "XTerm"), ownProcess);
    EXPECT_EQ(apps.activationPolicyOf(ownProcess), ActivationPolicy::regular);
    apps.setOwnPolicy(ActivationPolicy::accessory);
    EXPECT_EQ(apps.activationPolicyOf(ownProcess), ActivationPolicy::accessory);
    EXPECT_EQ(apps.appsInLaunchOrder(), (std::vector<ProcessID>{terminalProcess, ownProcess}));
}

TEST_F(X11AppsTest, AnAppWithOnlyPanelsIsAnAccessoryAndTheActiveWindowsOwnerIsFrontmost) {
    showWindow(0x400, panelProcess, "Panel", X11WindowKind::dock);
    showWindow(0x100, terminalProcess, "XTerm");
    EXPECT_EQ(apps.activationPolicyOf(panelProcess), ActivationPolicy::accessory);
    // Two apps have windows, but activeWindow is still none.
    EXPECT_EQ(apps.frontmostApp(), std::nullopt);

    activeWindow = 0x100;
    EXPECT_EQ(apps.frontmostApp(), terminalProcess);
    EXPECT_TRUE(apps.runningApplicationRecord(terminalProcess)->isActive);
}

TEST_F(X11AppsTest, AnAppReadsAsHiddenWhileEveryWindowHidingItStaysMinimized) {
    showWindow(0x100, terminalProcess, "XTerm");
    showWindow(0x200, secondTerminal, "XTerm");
    EXPECT_FALSE(apps.runningApplicationRecord(terminalProcess)->isHidden);
    // Filled by hand, as nothing here hides the app. With 0x100 alone minimized the answer stays
    // false; with 0x200 as well it turns true.
    apps.findApp(terminalProcess)->hiddenWindows = {0x100, 0x200};
    windows[0x100].hidden = true;
    EXPECT_FALSE(apps.runningApplicationRecord(terminalProcess)->isHidden);
    windows[0x200].hidden = true;
    EXPECT_TRUE(apps.runningApplicationRecord(terminalProcess)->isHidden);
}

}  // namespace
}  // namespace torvane::os::x11_apps_tests
