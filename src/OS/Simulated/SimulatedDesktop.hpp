#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Clock.hpp"
#include "Foundation/MainExecutor.hpp"
#include "OS/Simulated/DesktopDescription.hpp"
#include "OS/Simulated/DesktopJournal.hpp"
#include "OS/Simulated/SimulatedAccessibility.hpp"
#include "OS/Simulated/SimulatedActivation.hpp"
#include "OS/Simulated/SimulatedApplicationFolders.hpp"
#include "OS/Simulated/SimulatedCompositing.hpp"
#include "OS/Simulated/SimulatedDeferredWork.hpp"
#include "OS/Simulated/SimulatedDesktopRecords.hpp"
#include "OS/Simulated/SimulatedKeyboard.hpp"
#include "OS/Simulated/SimulatedLaunches.hpp"
#include "OS/Simulated/SimulatedPermissions.hpp"
#include "OS/Simulated/SimulatedPowerSources.hpp"
#include "OS/Simulated/SimulatedPrivateWindowServer.hpp"
#include "OS/Simulated/SimulatedProcessInput.hpp"
#include "OS/Simulated/SimulatedScreens.hpp"
#include "OS/Simulated/SimulatedWindowFrames.hpp"
#include "OS/Simulated/SimulatedWindowServer.hpp"
#include "OS/Simulated/SimulatedWorkspace.hpp"

namespace torvane::os {

// One in-memory desktop that implements every stand-in at once: displays and their Spaces,
// running and installed apps, their windows, focus and activation, the window server (also its
// private calls), the keyboard, the pointer and the permissions. It behaves the way the system's
// code expects the real desktop to, quirks included:
// - an app's accessibility window list holds its windows on shown Spaces (and minimized ones),
//   not those on other Spaces; those are reached only through elements made from remote tokens;
// - the on-screen window list holds only windows on shown Spaces;
// - activation makes an app frontmost and focuses its main window (switching to a Space of its
//   windows when none is shown); precise focus through the private calls brings one window
//   forward, also on another Space, switching that display's Space.
// Time comes from the clock, and notifications and completions are posted to the main executor,
// so a test decides when "later" is. Everything runs on the main thread except the installed-app
// reads (any thread) and the keyboard's own entry points.
//
// It composes its parts, each with its own state: the records every part reads
// (`SimulatedDesktopRecords`: displays, apps, windows, stacking, change counts, journal),
// activation and focus (`SimulatedActivation`), how windows take frames (`SimulatedWindowFrames`),
// launching (`SimulatedLaunches`), the stand-ins themselves, and the input that reached each
// process (`SimulatedProcessInput`). Tests set each part's faults through it (`accessibility()`,
// `workspace()`, `windowServer()`, `windowFrames()`, `launches()`, `screens()`, `permissions()`).
//
// Seed it from a description (YAML or JSON, `loadDesktopDescription`; see
// `resources/desktop/default-desktop.yaml`, which the Linux program loads by default) or in code
// with `DesktopBuilder`; `SimulatedWorld` bundles a desktop with its manual clock and executor.
// Coordinates in a description are in the window server's space (top left of the first display).
// A bad description fails with `DesktopDescriptionError` naming the place ("apps[1].windows[0].space
// names Space 9, which no display has."); `description()` writes the live state back as a
// description that seeds an equal desktop.
//
// Tests drive it as a user would (`activateApp`, `focusWindow`, `switchSpace`, `terminateApp`,
// `screens().movePointer`, ...) and inject faults: hung apps and elements (calls time out with
// `cannotComplete`), failed or overridden attribute reads and writes, focus that does not stick,
// refused activations, launches and opens, launch delays, missing private images or symbols
// (`privateSymbols()`), no window list, no trust. What happened is read from the journal
// (`journal()`, plain `DesktopEvent` records) and the per-process input journal (`processInput`).
//
// Its reads cost what changed: every journaled change naming an app (and a change of the active
// app) marks that app in the count `runningApplicationChangesSince` answers from; every change of
// what a reader sees of an app's windows moves its `windowChangeCount` on (showing another Space,
// focusing and stacking do not; an app quitting moves every count); the window list is shared and
// handed out again until something it shows changes, and a new list takes over the unchanged
// entries of the last; development builds check every list against one built anew. Journals keep
// their newest records only (`BoundedRecords`), so a long run stays flat in memory.
class SimulatedDesktop {
public:
    SimulatedDesktop(Clock& clock, MainExecutor& executor);
    // Throws DesktopDescriptionError when the description cannot be used.
    SimulatedDesktop(Clock& clock, MainExecutor& executor, const DesktopDescription& description);
    ~SimulatedDesktop();
    SimulatedDesktop(const SimulatedDesktop&) = delete;
    SimulatedDesktop& operator=(const SimulatedDesktop&) = delete;

    // The stand-ins, each with the faults tests set on it.
    SimulatedWorkspace& workspace() { return workspace_; }
    SimulatedAccessibility& accessibility() { return accessibility_; }
    SimulatedWindowServer& windowServer() { return windowServer_; }
    SimulatedScreens& screens() { return screens_; }
    PrivateWindowServer& privateWindowServer() { return privateWindowServer_; }
    SimulatedPermissions& permissions() { return permissions_; }
    ApplicationFolders& applicationFolders() { return applicationFolders_; }
    BundleReader& bundleReader() { return bundleReader_; }
    SimulatedKeyboard& keyboard() { return keyboard_; }
    SimulatedPowerSources& powerSources() { return powerSources_; }
    // Whether a compositing manager runs: from the start, until a test stops it.
    SimulatedCompositing& compositing() { return compositing_; }
    SimulatedPrivateWindowServer& privateSymbols() { return privateWindowServer_; }
    // How windows take the frames written to them; launching and opening.
    SimulatedWindowFrames& windowFrames() { return frames_; }
    SimulatedLaunches& launches() { return launches_; }
    // What the desktop holds, for readers that look past the stand-ins.
    const SimulatedDesktopRecords& records() const { return records_; }

    // Seeding. Each throws DesktopDescriptionError for a description that does not fit the desktop.
    // Adds what the description holds; the desktop should be empty.
    void seed(const DesktopDescription& description);
    // A running app (with its windows) without any notification, or an installed-only app.
    // Returns the pid (0 for an app that does not run).
    ProcessID addApp(const AppDescription& app);
    // A window of a running app, in front of the app's other windows.
    WindowID addWindow(ProcessID pid, const WindowDescription& window) { return activation_.openWindow(pid, window); }
    // The desktop as it stands, as a description that seeds an equal desktop.
    DesktopDescription description() const;

    // Driving the desktop as the user or the apps would. Notifications follow on the executor.
    void activateApp(ProcessID pid) { activation_.activateApp(pid); }
    void focusWindow(WindowID window) { activation_.focusWindow(window); }
    void closeWindow(WindowID window) { activation_.closeWindow(window); }
    void terminateApp(ProcessID pid);
    void hideApp(ProcessID pid) { activation_.hideApp(pid); }
    void switchSpace(DisplayID display, SpaceID space) { activation_.switchSpace(display, space); }
    void moveWindowToSpace(WindowID window, SpaceID space) { activation_.moveWindowToSpace(window, space); }
    void setWindowMinimized(WindowID window, bool minimized);
    void setWindowTitle(WindowID window, std::optional<std::string> title);
    void wake();
    void sessionBecameActive();
    // Delivers a workspace notification as the system would, also one that names no app.
    void postWorkspaceNotification(WorkspaceNotificationName name,
                                   std::optional<RunningApplication> application = std::nullopt);
    // The process of the program itself: the keyboard delivers to it while it is frontmost.
    void setOwnProcess(std::optional<ProcessID> pid) { ownProcess_ = pid; }
    std::optional<ProcessID> ownProcess() const { return ownProcess_; }
    // An app changes how it takes part in the interface; journaled even when unchanged.
    void setActivationPolicy(ProcessID pid, ActivationPolicy policy);

    // Inspecting.
    const std::vector<DesktopEvent>& journal() const { return records_.journal().events(); }
    std::vector<DesktopEvent> journal(DesktopEventKind kind) const { return records_.journal().events(kind); }
    void clearJournal() { records_.journal().clear(); }
    std::vector<ProcessInput> processInput(ProcessID pid) const { return processInput_.of(pid); }
    std::optional<ProcessID> frontmostApp() const { return records_.frontmost(); }
    std::optional<ProcessID> pidOfApp(std::string_view nameOrBundleIdentifier) const {
        return records_.pidOfApp(nameOrBundleIdentifier);
    }
    std::optional<WindowID> windowTitled(std::string_view title) const { return records_.windowTitled(title); }
    std::optional<WindowID> focusedWindow(ProcessID pid) const { return records_.app(pid).focusedWindow; }
    std::optional<WindowID> mainWindow(ProcessID pid) const { return records_.app(pid).mainWindow; }
    const SimulatedWindow& window(WindowID window) const { return records_.window(window); }
    const SimulatedApp& app(ProcessID pid) const { return records_.app(pid); }
    std::vector<WindowID> windowsOf(ProcessID pid) const { return records_.appZOrder(pid); }
    // Front to back, every window.
    const std::vector<WindowID>& zOrder() const { return records_.zOrder(); }
    AXElement windowElement(WindowID window) const { return records_.windowElement(window); }
    // The frame readers see now, in the window server's space.
    Rect windowFrame(WindowID window) const { return frames_.currentFrame(records_.window(window)); }
    SpaceID currentSpace(DisplayID display) const { return records_.currentSpace(display); }
    SpaceID activeSpace() const { return records_.activeSpace(); }
    const std::vector<SimulatedDisplay>& displays() const { return records_.displays(); }

private:
    SimulatedDeferredWork later_;
    SimulatedDesktopRecords records_;
    SimulatedProcessInput processInput_;
    SimulatedWindowFrames frames_;
    SimulatedPermissions permissions_;
    SimulatedApplicationFolders applicationFolders_;
    SimulatedBundleReader bundleReader_;
    SimulatedWorkspace workspace_;
    SimulatedAccessibility accessibility_;
    SimulatedActivation activation_;
    SimulatedLaunches launches_;
    SimulatedWindowServer windowServer_;
    SimulatedScreens screens_;
    SimulatedPowerSources powerSources_;
    SimulatedCompositing compositing_{later_};
    SimulatedPrivateWindowServer privateWindowServer_;
    SimulatedKeyboard keyboard_;
    std::optional<ProcessID> ownProcess_;
};

}  // namespace torvane::os
