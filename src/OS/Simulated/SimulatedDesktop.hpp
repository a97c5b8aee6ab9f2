#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Clock.hpp"
#include "Foundation/MainExecutor.hpp"
#include "OS/Accessibility.hpp"
#include "OS/ApplicationFolders.hpp"
#include "OS/BundleReader.hpp"
#include "OS/Permissions.hpp"
#include "OS/PrivateWindowServer.hpp"
#include "OS/Screens.hpp"
#include "OS/Simulated/DesktopDescription.hpp"
#include "OS/Simulated/DesktopJournal.hpp"
#include "OS/Simulated/SimulatedAccessibility.hpp"
#include "OS/Simulated/SimulatedApplicationFolders.hpp"
#include "OS/Simulated/SimulatedDesktopState.hpp"
#include "OS/Simulated/SimulatedKeyboard.hpp"
#include "OS/Simulated/SimulatedPermissions.hpp"
#include "OS/Simulated/SimulatedPowerSources.hpp"
#include "OS/Simulated/SimulatedPrivateWindowServer.hpp"
#include "OS/Simulated/SimulatedScreens.hpp"
#include "OS/Simulated/SimulatedWindowServer.hpp"
#include "OS/Simulated/SimulatedWorkspace.hpp"
#include "OS/WindowServer.hpp"
#include "OS/Workspace.hpp"

namespace torvane::os {

// Which of the three activation requests an app refuses.
enum class ActivationPath { cooperative, processManager, plain };

// Input that reached one process: key events (typed while it was frontmost, or posted to it)
// and raw event records posted to it.
struct ProcessInput {
    enum class Source { typed, postedKeyEvent, eventRecord };
    Source source = Source::typed;
    std::optional<KeyEvent> keyEvent;
    std::vector<std::uint8_t> record;
    bool operator==(const ProcessInput&) const = default;
};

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
// Seed it from a description (YAML or JSON, `loadDesktopDescription`; see
// `resources/desktop/default-desktop.yaml`, which the Linux program loads by default) or in code
// with `DesktopBuilder`; `SimulatedWorld` bundles a desktop with its manual clock and executor.
// Coordinates in a description are in the window server's space (top left of the first display).
// A bad description fails with `DesktopDescriptionError` naming the place ("apps[1].windows[0].space
// names Space 9, which no display has."); `description()` writes the live state back as a
// description that seeds an equal desktop.
//
// Tests drive it as a user would (`activateApp`, `focusWindow`, `switchSpace`, `terminateApp`,
// `movePointer`, ...) and inject faults: hung apps and elements (calls time out with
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

    // The stand-ins.
    Workspace& workspace() { return workspace_; }
    // Names another file manager than the platform's own, or none.
    void setFileManager(std::optional<FileManagerApplication> fileManager) { workspace_.setFileManager(std::move(fileManager)); }
    Accessibility& accessibility() { return accessibility_; }
    WindowServer& windowServer() { return windowServer_; }
    Screens& screens() { return screens_; }
    PrivateWindowServer& privateWindowServer() { return privateWindowServer_; }
    Permissions& permissions() { return permissions_; }
    ApplicationFolders& applicationFolders() { return applicationFolders_; }
    BundleReader& bundleReader() { return bundleReader_; }
    SimulatedKeyboard& keyboard() { return keyboard_; }
    PowerSources& powerSources() { return powerSources_; }

    // Seeding. Each throws DesktopDescriptionError for a description that does not fit the desktop.
    // Adds what the description holds; the desktop should be empty.
    void seed(const DesktopDescription& description);
    DisplayID addDisplay(const DisplayDescription& display);
    // A running app (with its windows) without any notification, or an installed-only app.
    // Returns the pid (0 for an app that does not run).
    ProcessID addApp(const AppDescription& app);
    // A window of a running app, in front of the app's other windows.
    WindowID addWindow(ProcessID pid, const WindowDescription& window);
    // The desktop as it stands, as a description that seeds an equal desktop.
    DesktopDescription description() const;

    // Driving the desktop as the user or the apps would. Notifications follow on the executor.
    void activateApp(ProcessID pid);
    void focusWindow(WindowID window);
    void closeWindow(WindowID window);
    void terminateApp(ProcessID pid);
    void hideApp(ProcessID pid);
    void switchSpace(DisplayID display, SpaceID space);
    void moveWindowToSpace(WindowID window, SpaceID space);
    void setWindowFrame(WindowID window, const Rect& frameInWindowServerSpace);
    void setWindowMinimized(WindowID window, bool minimized);
    // How a window takes the frames and minimizing written to it (see `WindowDescription`).
    void setWindowSizeLimits(WindowID window, std::optional<Size> minimum, std::optional<Size> maximum);
    void setWindowRefusesFrameWrites(WindowID window, bool refuses);
    // A written frame shows only after this long (whole milliseconds).
    void setWindowSettleDelay(WindowID window, Duration delay);
    void setWindowMovesBack(WindowID window, std::int64_t times);
    void setWindowRefusesMinimizing(WindowID window, bool refuses);
    void setWindowTitle(WindowID window, std::optional<std::string> title);
    // In screen space (origin bottom left, y up).
    void movePointer(Point screenPoint);
    void setDisplayGeometry(DisplayID display, const Rect& bounds, std::optional<Rect> visibleBounds = std::nullopt);
    // Unplugs a display other than the primary one: its Spaces go, and their windows move to the
    // primary display's current Space, kept inside it, as the system gathers them.
    void removeDisplay(DisplayID display);
    // A laptop's battery ("BAT0") among the power sources, or no power source at all.
    void setInternalBattery(bool hasBattery);
    void wake();
    void sessionBecameActive();
    // Delivers a workspace notification as the system would, also one that names no app.
    void postWorkspaceNotification(WorkspaceNotificationName name,
                                   std::optional<RunningApplication> application = std::nullopt);
    // The process of the program itself: the keyboard delivers to it while it is frontmost.
    void setOwnProcess(std::optional<ProcessID> pid);
    std::optional<ProcessID> ownProcess() const { return ownProcess_; }
    // An app changes how it takes part in the interface; journaled even when unchanged.
    void setActivationPolicy(ProcessID pid, ActivationPolicy policy);

    // Faults.
    // Every accessibility call to the app's elements times out (`cannotComplete`) and is journaled.
    void setAppHung(ProcessID pid, bool hung);
    void setElementHung(const AXElement& element, bool hung);
    // Reads and/or writes of one attribute of one element fail with `error`.
    void failAttributeRead(const AXElement& element, std::string_view attribute, AXError error);
    void failAttributeWrite(const AXElement& element, std::string_view attribute, AXError error);
    // Reads of the attribute give this value (of any type) instead of the real one.
    void overrideAttribute(const AXElement& element, std::string_view attribute, AXValue value);
    void clearAttributeFaults();
    // Focus written by the program (accessibility writes, precise focus) is ignored by the app.
    void setFocusSticks(ProcessID pid, bool sticks);
    void refuseActivation(ProcessID pid, ActivationPath path, bool refuse = true);
    void refuseLaunch(std::string_view location, WorkspaceError error);
    void refuseOpenURLs(std::string_view applicationLocation, WorkspaceError error);
    void refuseURL(std::string_view prefix);
    // Launch completions arrive this long after the request (default: at the next executor turn).
    void setLaunchDelay(Duration delay);
    // A running app that shows no window opens one this long after it is reopened (default: at
    // once): its first launch window, or one named after the app.
    void setReopenWindowDelay(Duration delay);
    void failObserverCreation(ProcessID pid, AXError error);
    void failObserverRegistration(ProcessID pid, std::string_view notification, AXError error);
    void setAccessibilityTrusted(bool trusted);
    void setInputMonitoringGranted(bool granted);
    // Whether a permission prompt grants the permission at once (default: it stays as it is).
    void setPromptsGrant(bool grants);
    void setWindowListAvailable(bool available);
    // Adds a raw entry to the window list at a position (front to back), for readers to cope with.
    void insertWindowListEntry(std::size_t position, nlohmann::json entry);
    SimulatedPrivateWindowServer& privateSymbols() { return privateWindowServer_; }

    // Inspecting.
    // Attribute reads are many, so the journal keeps them only while asked to.
    void setJournalsAttributeReads(bool journals) { journalsAttributeReads_ = journals; }
    const std::vector<DesktopEvent>& journal() const { return journal_; }
    std::vector<DesktopEvent> journal(DesktopEventKind kind) const;
    void clearJournal() { journal_.clear(); }
    std::vector<ProcessInput> processInput(ProcessID pid) const;
    std::optional<ProcessID> frontmostApp() const { return frontmost_; }
    std::optional<ProcessID> pidOfApp(std::string_view nameOrBundleIdentifier) const;
    std::optional<WindowID> windowTitled(std::string_view title) const;
    std::optional<WindowID> focusedWindow(ProcessID pid) const;
    std::optional<WindowID> mainWindow(ProcessID pid) const;
    const SimulatedWindow& window(WindowID window) const;
    const SimulatedApp& app(ProcessID pid) const;
    std::vector<WindowID> windowsOf(ProcessID pid) const;
    // Front to back, every window.
    const std::vector<WindowID>& zOrder() const { return zOrder_; }
    AXElement windowElement(WindowID window) const;
    // The frame readers see now, in the window server's space.
    Rect windowFrame(WindowID window) const;
    SpaceID currentSpace(DisplayID display) const;
    SpaceID activeSpace() const;
    const std::vector<SimulatedDisplay>& displays() const { return displays_; }
    std::optional<float> messagingTimeout(const AXElement& element) const;

private:
    friend class SimulatedAccessibility;
    friend class SimulatedAXObserver;
    friend class SimulatedWorkspace;
    friend class SimulatedWindowServer;
    friend class SimulatedScreens;
    friend class SimulatedPrivateWindowServer;
    friend class SimulatedPermissions;
    friend class SimulatedHostedWindows;

    struct AttributeFault {
        std::optional<AXError> readError;
        std::optional<AXError> writeError;
        std::optional<AXValue> value;
    };
    struct ObserverRegistration {
        ProcessID pid = 0;
        AXObserverCallback callback;
        std::set<std::pair<AXElement, std::string>> notifications;
    };

    // Lookup.
    SimulatedApp* findApp(ProcessID pid);
    const SimulatedApp* findApp(ProcessID pid) const;
    SimulatedWindow* findWindow(WindowID window);
    const SimulatedWindow* findWindow(WindowID window) const;
    SimulatedWindow* findWindow(const AXElement& element);
    SimulatedWindow& requireWindow(WindowID window);
    SimulatedApp& requireApp(ProcessID pid);
    SimulatedDisplay* displayOfSpace(SpaceID space);
    const SimulatedDisplay* displayOfSpace(SpaceID space) const;
    const SimulatedDisplay* displayOfWindow(const SimulatedWindow& window) const;
    const SimulatedDisplay* displayAt(Point windowServerPoint) const;

    // State rules.
    bool isOnShownSpace(const SimulatedWindow& window) const;
    bool isOnScreen(const SimulatedWindow& window) const;
    // Windows of the app in its accessibility list: on shown Spaces front to back, then minimized.
    std::vector<WindowID> accessibilityWindowList(ProcessID pid) const;
    Rect currentFrame(const SimulatedWindow& window) const;
    // What a read does first: the app moves a written window back, or a due frame shows.
    void settle(SimulatedWindow& window);
    void commitDuePendingFrame(SimulatedWindow& window);
    RunningApplication runningApplicationRecord(const SimulatedApp& app) const;
    double primaryHeight() const;

    // Changes, each journaled and notified.
    void record(DesktopEventKind kind, ProcessID pid, std::optional<WindowID> window = std::nullopt,
                std::string detail = {});
    void postLater(std::function<void()> work);
    void notifyWorkspace(WorkspaceNotificationName name, std::optional<RunningApplication> application);
    void notifyAccessibility(ProcessID pid, std::string_view notification, const AXElement& element);
    void notifyScreensChanged();
    bool bringForward(ProcessID pid, bool allWindows, std::optional<WindowID> preferred);
    void setFrontmost(ProcessID pid);
    void setFocusedWindow(SimulatedApp& app, std::optional<WindowID> window);
    void setMainWindow(SimulatedApp& app, std::optional<WindowID> window);
    void raiseWindow(WindowID window);
    void setCurrentSpace(SimulatedDisplay& display, SpaceID space);
    void showWindowSpace(const SimulatedWindow& window);
    void setMinimized(SimulatedWindow& window, bool minimized);
    void writeFrame(SimulatedWindow& window, std::optional<Point> origin, std::optional<Size> size);
    void commitFrame(SimulatedWindow& window, const Rect& frame);
    void refocusAfterLoss(SimulatedApp& app, WindowID lost);
    ProcessID launch(const AppDescription& bundle, bool activates);
    WindowDescription placedWhereTheUserWorks(WindowDescription window) const;
    void openWindowOnReopen(ProcessID pid, const AppDescription& bundle);
    std::optional<WindowID> openDocumentWindow(ProcessID pid, const std::string& url);
    void removeApp(ProcessID pid);
    WindowID insertWindow(SimulatedApp& app, const WindowDescription& wanted, const std::string& path);
    void deliverProcessInput(ProcessID pid, ProcessInput input);

    // Bookkeeping that lets readers hand out what changed instead of building it anew. Every
    // change of what the window list shows moves `windowListGeneration_` on (every journaled
    // change does); every change of the stacking order keeps each app's windows in order too.
    void windowListChanged() { ++windowListGeneration_; }
    void zOrderChanged() { windowListChanged(); }
    // The app's windows front to back, kept in step with `zOrder_` (checked against it in
    // development builds).
    const std::vector<WindowID>& appZOrder(ProcessID pid) const;
    void reindexApps();
    // Every change of what an app's running-app record shows (every journaled change naming it
    // counts as one) moves the count on at once and marks the app; removing apps marks all.
    void appRecordChanged(ProcessID pid);
    void everyAppRecordChanged() { appsChangedWhole_ = ++appsChangeCount_; }
    // Every change of what a reader sees of an app's windows, besides the Space shown, the focus
    // and the stacking order, moves the count on at once and marks the owner; a change that may
    // touch any app's windows (or an app leaving, whose number may come back) marks all.
    void ownerWindowsChanged(ProcessID pid) { ownerWindowChanges_[pid] = ++ownerWindowChangeCount_; }
    void everyOwnerWindowsChanged() { everyOwnerWindowsChangedAt_ = ++ownerWindowChangeCount_; }
    std::uint64_t windowChangeCount(ProcessID pid) const;
    RunningApplicationChanges appChangesSince(std::uint64_t count) const;

    Clock& clock_;
    MainExecutor& executor_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    std::vector<SimulatedDisplay> displays_;
    std::vector<SimulatedApp> apps_;
    std::unordered_map<ProcessID, std::size_t> appIndexByPID_;
    // Looked up for every window on every rebuilt window list: hashed, not ordered.
    std::unordered_map<WindowID, SimulatedWindow> windows_;
    // Elements are looked up on every accessibility call and every remote-token probe.
    std::unordered_map<AXElement, WindowID> windowsByElement_;
    std::vector<WindowID> zOrder_;
    std::unordered_map<ProcessID, std::vector<WindowID>> zOrderByApp_;
    // The desktop's own windows (few, if any): what a list without them leaves out.
    std::unordered_set<WindowID> desktopElementWindows_;
    std::uint64_t windowListGeneration_ = 0;
    std::uint64_t appsChangeCount_ = 0;
    // The count when apps last went: a reader from before it reads every app again.
    std::uint64_t appsChangedWhole_ = 0;
    std::unordered_map<ProcessID, std::uint64_t> ownerWindowChanges_;
    std::uint64_t ownerWindowChangeCount_ = 0;
    std::uint64_t everyOwnerWindowsChangedAt_ = 0;
    // Windows with a written frame that shows later: the only ones a read must settle.
    std::set<WindowID> windowsWithPendingFrames_;
    std::optional<ProcessID> frontmost_;
    std::optional<ProcessID> ownProcess_;
    std::optional<DisplayID> activeDisplay_;
    Point pointer_;
    bool switchesSpaceOnActivation_ = true;
    bool seeding_ = false;
    DisplayID nextDisplayID_ = 1;
    SpaceID nextSpaceID_ = 1;
    ProcessID nextPID_ = 500;
    WindowID nextWindowID_ = 1000;

    // Both read by the keyboard, possibly off the main thread.
    std::atomic<bool> accessibilityTrusted_ = true;
    std::atomic<bool> inputMonitoringGranted_ = true;
    bool promptsGrant_ = false;

    std::map<std::pair<AXElement, std::string>, AttributeFault> attributeFaults_;
    std::set<AXElement> hungElements_;
    std::map<AXElement, float> messagingTimeouts_;
    std::map<ProcessID, AXError> observerCreationFaults_;
    std::map<std::pair<ProcessID, std::string>, AXError> observerRegistrationFaults_;
    std::map<std::uint64_t, ObserverRegistration> observers_;
    std::uint64_t nextObserverID_ = 1;

    std::map<std::string, WorkspaceError> launchRefusals_;
    std::map<std::string, WorkspaceError> openRefusals_;
    std::vector<std::string> refusedURLPrefixes_;
    Duration launchDelay_{0};
    Duration reopenWindowDelay_{0};
    bool windowListAvailable_ = true;
    std::vector<std::pair<std::size_t, nlohmann::json>> extraWindowListEntries_;

    std::vector<DesktopEvent> journal_;
    bool journalsAttributeReads_ = false;
    mutable std::mutex processInputMutex_;
    std::map<ProcessID, std::vector<ProcessInput>> processInput_;

    SimulatedWorkspace workspace_;
    SimulatedAccessibility accessibility_;
    SimulatedWindowServer windowServer_;
    SimulatedScreens screens_;
    SimulatedPowerSources powerSources_;
    SimulatedPrivateWindowServer privateWindowServer_;
    SimulatedPermissions permissions_;
    SimulatedApplicationFolders applicationFolders_;
    SimulatedBundleReader bundleReader_;
    SimulatedKeyboard keyboard_;
};

}  // namespace torvane::os
