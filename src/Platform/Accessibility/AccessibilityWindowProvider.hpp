#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Foundation/Clock.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/Subscription.hpp"
#include "Foundation/Uuid.hpp"
#include "OS/Accessibility.hpp"
#include "OS/Screens.hpp"
#include "OS/WindowServer.hpp"
#include "OS/Workspace.hpp"
#include "Platform/Accessibility/AXWindowAnimationAttributeClient.hpp"
#include "Platform/Accessibility/AccessibilityTimeOutGuard.hpp"
#include "Platform/Accessibility/CGWindowSnapshot.hpp"
#include "Platform/Accessibility/PrivateSpaceDiagnostics.hpp"
#include "Platform/Accessibility/PrivateWindowFocusBackend.hpp"
#include "Platform/Accessibility/RemoteAXWindow.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"
#include "Platform/Accessibility/SpaceWindowCacheStore.hpp"
#include "Platform/Accessibility/WindowAnimationSuppression.hpp"
#include "Platform/Accessibility/WindowFingerprint.hpp"
#include "Platform/Accessibility/WindowFocusCandidateResolution.hpp"
#include "Platform/Accessibility/WindowFocusMode.hpp"
#include "Platform/Accessibility/WindowNumberSet.hpp"
#include "Platform/Accessibility/WindowPlacementProviding.hpp"
#include "Platform/Accessibility/WindowSnapshot.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"
#include "Settings/Telemetry/TelemetrySignalSink.hpp"

namespace torvane {

// What the window provider works with; everything must outlive the provider.
struct AccessibilityWindowProviderServices {
    os::Accessibility& accessibility;
    os::WindowServer& windowServer;
    os::Screens& screens;
    // Tells the provider when an app quits, so it lets go of that app's windows.
    os::Workspace& workspace;
    PrivateWindowFocusBackend& privateFocusBackend;
    PrivateSpaceDiagnostics& spaceDiagnostics;
    SpaceWindowCacheStore& spaceWindowCacheStore;
    WindowAnimationAttributeAccessing& windowAnimationAttributeClient;
    // Monotonic time for the pause after a failed scan.
    const Clock& clock;
    Logger accessibilityLog;
    Logger spaceDiagnosticsLog;
    TelemetrySignalSink telemetry;
};

// The one object through which the system reads, moves and focuses other apps' windows. It never
// hands out accessibility elements: every window it reports is a `WindowSnapshot`, and it keeps the
// live handle behind each snapshot's id in its registry, where every later operation on that
// window looks it up. It reaches windows on other Spaces (which the accessibility list leaves out)
// through handles it still holds, the Space window cache and remote-token scans. Main thread.
//
// Its parts, each built once by `AppContainer` and passed in: `PrivateSpaceDiagnostics` (Space
// queries), `PrivateWindowFocusBackend` (window numbers, remote-token elements, precise focus),
// `SpaceWindowCacheStore` ("space-window-cache.json" beside the settings file, written on its own
// queue, flushed at stop) and `AXWindowAnimationAttributeClient`. The pure rules live apart and are
// table-tested: `WindowSnapshotRules`, `WindowServerWindowList`, `WindowFingerprint`,
// `PrivateWindowFocusBytes`. Activation is passed to `focus` as a function, so the provider does not
// depend on the application provider; signals go through a `TelemetrySignalSink`.
//
// A discovery pass reads each window's Spaces once. Where the window server keeps a change count of
// an app's windows (`windowChangeCount`; X11 keeps none), the provider keeps, per app, the Spaces of
// each window while the count stands, so the warm-up after a Space change skips a read that would
// change nothing (`holdsCurrentWindowsOf`). Lookups cost what one window needs: the registry is
// indexed per app by element and window number, one app's entries are asked for apart
// (`WindowServer::copyWindowInfoOfOwner`) where the window server answers that, and the cache store
// indexes its entries by app and window and joins saves into the one write still queued. Every read
// pass goes through `AccessibilityTimeOutGuard`: an app that times out once is not asked again until
// the pass ends, is logged once, and none of its windows is made up from the reads it missed.
class AccessibilityWindowProvider : public WindowPlacementProviding, public WindowMinimizationProviding {
public:
    struct WindowHandle {
        os::ProcessID ownerPID = 0;
        os::AXElement element;
        std::optional<os::WindowID> cgWindowID;
        bool operator==(const WindowHandle&) const = default;
    };

    // An app's open animation-suppression leases.
    struct WindowAnimationSuppressionState {
        std::int64_t leaseCount = 0;
        // The app's animations were on and must be turned back on when the last lease closes.
        bool restorationRequired = false;
        bool operator==(const WindowAnimationSuppressionState&) const = default;
    };

    // The screens as a pass first needs them: read on the first window frame placed against them,
    // then kept for the rest of the pass, which changes no screen.
    class PassScreens {
    public:
        explicit PassScreens(os::Screens& source) : source_(source) {}
        const std::vector<os::Screen>& screens() {
            if (!screens_) screens_ = source_.screens();
            return *screens_;
        }

    private:
        os::Screens& source_;
        std::optional<std::vector<os::Screen>> screens_;
    };

    // What an app snapshot's window read through the snapshot rules depends on.
    struct WindowSnapshotContext {
        // The app's focused window element.
        std::optional<os::AXElement> focusedElement;
        bool includeMinimized = false;
        std::optional<os::SpaceID> activeSpaceID;
        // Whether the window number and Spaces are read (through the private calls).
        bool resolvesWindowID = false;
        std::int64_t stableSortHint = 0;
        // Taken when the element has no title. Points into a value of the caller's, which
        // outlives the snapshot's making (as do the known Spaces).
        std::optional<std::string_view> fallbackTitle;
        // The Spaces of a window this pass has already read them for, taken when the element
        // turns out to be that window.
        std::optional<std::pair<os::WindowID, std::span<const os::SpaceID>>> knownSpaceIDs;
        // The screens a window's frame is placed against, read once for a pass of many windows;
        // read afresh for each window when absent.
        PassScreens* screens = nullptr;
    };

    // Activates an app through the application provider: the app, and whether all its windows
    // come forward. True when the platform accepted the activation.
    using ActivateApp = std::function<bool(const RunningAppSnapshot& app, bool allWindows)>;
    using WindowIDResolver = std::function<std::optional<os::WindowID>(const os::AXElement& element)>;

    // How long after a failed scan for a window no scan targets it again.
    static constexpr Duration remoteScanRetryDelay = std::chrono::seconds(2);

    explicit AccessibilityWindowProvider(AccessibilityWindowProviderServices services);
    AccessibilityWindowProvider(const AccessibilityWindowProvider&) = delete;
    AccessibilityWindowProvider& operator=(const AccessibilityWindowProvider&) = delete;

    PrivateWindowFocusBackend& privateFocusBackend() { return services_.privateFocusBackend; }
    SpaceWindowCacheStore& spaceWindowCacheStore() { return services_.spaceWindowCacheStore; }

    // Registry ------------------------------------------------------------------------------------
    const std::map<Uuid, WindowHandle>& handlesByID() const { return handlesByID_; }
    // The key of a handle of `pid` for the same element, or (when a number is given) for the same
    // window number: its stored number, else the number `resolver` (by default the private call)
    // reads from its element.
    std::optional<Uuid> existingWindowID(os::ProcessID pid, const os::AXElement& element,
                                         std::optional<os::WindowID> cgWindowID,
                                         const WindowIDResolver& resolver = {});
    // The key and handle of `pid` whose stored window number is `cgWindowID`.
    std::optional<Uuid> existingWindowID(os::ProcessID pid, os::WindowID cgWindowID) const;
    std::optional<WindowHandle> trackedHandle(os::ProcessID pid, os::WindowID cgWindowID) const;

    // Snapshots -----------------------------------------------------------------------------------
    // The snapshot rules for one element; nothing when the element is no window by them. Registers
    // no handle: the caller does.
    std::optional<WindowSnapshot> makeWindowSnapshot(const os::AXElement& element, const RunningAppSnapshot& app,
                                                     const WindowSnapshotContext& context);
    // A snapshot of a window known only from the window server's list.
    WindowSnapshot makeWindowServerSnapshot(const CGWindowSnapshot& window, const RunningAppSnapshot& app);
    // The app's focused window, registered; nothing when it has none or it is no window by the rules.
    std::optional<WindowSnapshot> focusedWindow(const RunningAppSnapshot& app, bool includeMinimized);
    // Whether `focusedWindow(app, includeMinimized)` would give the window numbered `windowID`, for
    // a caller that asks again and again while a focus settles, or whether a focus report changes
    // anything: the focused element's number is read first, and only the reads of the snapshot
    // rules follow, no title, Spaces, screens or list of the app's windows. Registers nothing. Nothing when the focused element names no window number:
    // then only a whole snapshot tells.
    std::optional<bool> isFocusedWindow(const RunningAppSnapshot& app, bool includeMinimized, os::WindowID windowID);

    // The window server's list ------------------------------------------------------------------
    // The app's windows in the list, in list order. An absent active Space is asked for afresh; a
    // window's Spaces are taken from the last of `read` with its number and Spaces, else asked for.
    std::vector<CGWindowSnapshot> windowServerWindows(const RunningAppSnapshot& app,
                                                      std::optional<os::SpaceID> activeSpaceID = std::nullopt,
                                                      std::span<const WindowSnapshot> read = {});
    // The app's window numbered `windowID`, as the first of its entries in the list a snapshot is
    // made of gives it, or nothing when the list holds no such window. For a caller that takes the
    // window's Spaces from elsewhere: they are not asked for, and are left empty, as is the active
    // Space. Costs one snapshot, however many windows the app has.
    std::optional<CGWindowSnapshot> windowServerWindow(const RunningAppSnapshot& app, os::WindowID windowID);

    // Discovery ---------------------------------------------------------------------------------
    // The app's windows in a stable order, each registered. With `includeOtherSpaces`, also its
    // windows on Spaces not shown (through held handles, the cache and a scan), and the registry
    // and cache are pruned against the window server's list.
    std::vector<WindowSnapshot> windows(const RunningAppSnapshot& app, bool includeMinimized, bool includeOtherSpaces);
    // Whether reading the app's windows on every Space now (`windows(app, true, true)`) would
    // leave the registry, the failure marks and the Space window cache as they are: the window
    // server counts no change of the app's windows since a read that reached every window it
    // listed, each of those windows still has its handle, and each on a shown Space (which a read
    // would record again) a cache entry that recording it would not refresh. Always false where
    // the window server keeps no change count.
    bool holdsCurrentWindowsOf(const RunningAppSnapshot& app);
    // While `holdsCurrentWindowsOf(app)`, the windows that read returned, as it returned them but
    // with the Space active now: what a diagnostic line describes without reading them again.
    // Kept only while "SpaceDiagnostics" info lines are recorded; nothing otherwise.
    std::optional<std::vector<WindowSnapshot>> heldCurrentWindowsOf(const RunningAppSnapshot& app);
    // The window server's count of changes to `pid`'s windows (`os::WindowServer::windowChangeCount`):
    // equal counts mean a window read then would read the same now. Nothing where it keeps none.
    std::optional<std::uint64_t> windowChangeCount(os::ProcessID pid) {
        return services_.windowServer.windowChangeCount(pid);
    }

    // Remote handles ----------------------------------------------------------------------------
    std::optional<WindowSnapshot> restoreRemoteWindowHandle(const WindowSnapshot& candidate,
                                                            const RunningAppSnapshot& app, bool includeMinimized);
    // The cached windows among `windowIDs` whose elements still answer; the others leave the cache.
    std::vector<RemoteAXWindow> restoreCachedRemoteWindows(const RunningAppSnapshot& app,
                                                           const std::set<os::WindowID>& windowIDs);
    void markRemoteWindowUnresolved(os::ProcessID pid, os::WindowID windowID);
    bool isRemoteWindowResolutionThrottled(os::ProcessID pid, os::WindowID windowID) const;
    // Keeps only the failure marks of `pid` that are still listed, not resolved and recent.
    void pruneUnresolvedRemoteWindowIDs(os::ProcessID pid, const WindowNumberSet& listedWindowIDs,
                                        const WindowNumberSet& resolvedWindowIDs);
    std::set<std::uint64_t> remoteElementAnchors(const RunningAppSnapshot& app);
    // The failure marks of `pid`, for diagnostics and tests.
    std::map<os::WindowID, MonotonicTime> unresolvedRemoteWindowIDs(os::ProcessID pid) const;

    // Focus candidates ----------------------------------------------------------------------------
    WindowFocusCandidateResolution restoreFocusCandidate(const WindowSnapshot& window, const RunningAppSnapshot& app,
                                                         bool includeMinimized);
    WindowFocusCandidateResolution resolveFocusCandidate(const WindowFingerprint& fingerprint,
                                                         const RunningAppSnapshot& app, bool includeMinimized);
    // Whether the app's focused (else main) window is `window`; nothing when it reports neither.
    std::optional<bool> isFocusedOrMainWindow(const os::AXElement& window, const os::AXElement& application);

    // Focus ---------------------------------------------------------------------------------------
    // Brings the window forward and makes it its app's focused and main window; true when the
    // checks say it worked.
    bool focus(const WindowSnapshot& window, const RunningAppSnapshot& app, const ActivateApp& activate,
               WindowFocusMode mode);
    void logAXFocusFailure(os::AXError error, std::string_view action, const WindowSnapshot& window,
                           const RunningAppSnapshot& app);
    // Whether the window can take the keyboard focus ("AXFocused" can be set on it); a window that
    // never does (a clock, say) is focused by being shown and raised. Nothing when it cannot be read.
    std::optional<bool> takesKeyboardFocus(const WindowSnapshot& window);

    // Frames (screen space: origin at the bottom left of the primary screen, y up) ---------------
    std::optional<Rect> currentFrame(const WindowSnapshot& window) override;
    bool setFrame(const Rect& frame, const WindowSnapshot& window) override;
    // Moves the window's origin without writing its size.
    bool setWindowPosition(const Rect& frame, const WindowSnapshot& window) override;
    bool setMinimized(bool minimized, const WindowSnapshot& window) override;
    bool isResizable(const WindowSnapshot& window) override;
    // Whether the window is minimized now, as its element says; nothing when it cannot be read.
    std::optional<bool> isMinimized(const WindowSnapshot& window);
    // Writes the frame to the element without opening a lease (the caller holds one).
    bool applyFrame(const WindowSnapshot& window, const os::AXElement& element, const Rect& frame);
    std::optional<Rect> accessibilityWindowFrame(const os::AXElement& element);
    Rect accessibilityFlippedFrame(const Rect& rect);

    // Animation suppression -----------------------------------------------------------------------
    void suppressWindowAnimations(os::ProcessID pid, std::optional<os::WindowID> windowID);
    void endWindowAnimationSuppression(os::ProcessID pid);
    // One lease per distinct owning app of the windows with handles; the result closes them (and
    // must not be used after the provider is gone).
    std::shared_ptr<WindowAnimationSuppression> suppressWindowAnimations(
        const std::vector<SelectedWindow>& windows) override;
    // Closes one lease for each, from the last to the first.
    void endWindowAnimationSuppressions(const std::vector<os::ProcessID>& pids);
    // Turns the app's animations back on and checks; true when they read as on.
    bool restoreWindowAnimations(os::ProcessID pid, int attempts);
    std::optional<WindowAnimationSuppressionState> windowAnimationSuppressionState(os::ProcessID pid) const;

private:
    // One read pass (discovery, the focused window, a candidate's resolution): an app that times
    // out once is not asked again until the outermost pass ends, and is reported once.
    class ReadPass {
    public:
        explicit ReadPass(AccessibilityWindowProvider& provider) : provider_(provider) {
            provider_.guardedAccessibility_.beginPass();
        }
        ~ReadPass() {
            if (provider_.guardedAccessibility_.endPass()) provider_.reportedTimeOuts_.clear();
        }
        ReadPass(const ReadPass&) = delete;
        ReadPass& operator=(const ReadPass&) = delete;

    private:
        AccessibilityWindowProvider& provider_;
    };
    // Whether the app stopped answering in this pass; logs it the first time.
    bool timedOut(const RunningAppSnapshot& app);
    std::vector<WindowSnapshot> discoverWindows(const RunningAppSnapshot& app, bool includeMinimized,
                                                bool includeOtherSpaces);

    // The last read of an app's windows on every Space, minimized ones too, that reached every
    // window the window server listed: the window server's change count from before it, and what
    // it left in the registry and the cache for each window.
    struct CompleteWindowRead {
        struct Reached {
            Uuid id;
            WindowHandle handle;
            // Where its Spaces lie in `spaceIDs`.
            std::uint32_t firstSpace = 0;
            std::uint32_t spaceCount = 0;
        };
        std::uint64_t changeCount = 0;
        std::vector<Reached> windows;
        // The Spaces of every reached window, one after the other: one block for the read.
        std::vector<os::SpaceID> spaceIDs;
        std::span<const os::SpaceID> spacesOf(const Reached& window) const {
            return std::span(spaceIDs).subspan(window.firstSpace, window.spaceCount);
        }
        // The snapshots the read returned, while info lines are recorded.
        std::optional<std::vector<WindowSnapshot>> snapshots;
    };
    // The handles one discovery pass found, by snapshot id, in one flat block: a later handle for
    // an id replaces an earlier one, as the registry's merge would.
    class PassHandles {
    public:
        struct Entry {
            // The id's order (its bytes read as two big-endian words), compared without a call.
            std::pair<std::uint64_t, std::uint64_t> order;
            Uuid id;
            WindowHandle handle;
        };
        void reserve(std::size_t count) { entries_.reserve(count); }
        void put(const Uuid& id, WindowHandle windowHandle);
        // Drops the replaced entries and sorts by id; `find` needs it, `put` undoes it.
        void settle();
        const WindowHandle* find(const Uuid& id) const;
        const std::vector<Entry>& entries() const { return entries_; }
        // The window numbers of the handles that have one.
        WindowNumberSet windowNumbers() const;

    private:
        // Up to this many entries are sorted in place.
        static constexpr std::size_t smallSort = 32;
        std::vector<Entry> entries_;
        bool settled_ = true;
    };
    // Registers the settled handles of a pass of `pid`'s windows, each as `registerHandle` would.
    void registerPassHandles(os::ProcessID pid, const PassHandles& newHandles);
    using CompleteReads = std::unordered_map<os::ProcessID, CompleteWindowRead>;
    // Keeps the pass's outcome when it was complete, in `earlier` (the app's read before) if given.
    void rememberCompleteRead(os::ProcessID pid, std::uint64_t changeCount, const WindowNumberSet& live,
                              const WindowNumberSet& reached, const std::vector<WindowSnapshot>& result,
                              const PassHandles& newHandles, CompleteReads::node_type earlier);

    os::AXElement applicationElement(os::ProcessID pid);
    const WindowHandle* handle(const Uuid& id) const;
    // Every change of the registry goes through these two, which keep the index by app.
    void registerHandle(const Uuid& id, WindowHandle windowHandle);
    void removeHandlesOf(os::ProcessID pid, const std::function<bool(const Uuid&, const WindowHandle&)>& shouldRemove);
    // `makeWindowSnapshot` into a snapshot the caller keeps (one fresh from its default
    // constructor); false when the element is no window, and the snapshot is then left as it is.
    bool makeWindowSnapshotIn(WindowSnapshot& snapshot, const os::AXElement& element, const RunningAppSnapshot& app,
                              const WindowSnapshotContext& context);
    std::optional<WindowSnapshot> remoteWindowSnapshot(const RemoteAXWindow& remote, const RunningAppSnapshot& app,
                                                       const WindowSnapshotContext& context);
    std::optional<WindowSnapshot> restoredSnapshot(const RemoteAXWindow& remote, const WindowSnapshot& candidate,
                                                   const RunningAppSnapshot& app, bool includeMinimized,
                                                   std::string_view source);
    bool focusWithStandardActivation(const WindowSnapshot& window, const RunningAppSnapshot& app,
                                     const ActivateApp& activate, const os::AXElement& application,
                                     const os::AXElement& element);
    void forgetApp(os::ProcessID pid);

    // The last window list read, its entries' positions by owner: the window server hands out one
    // list until something in it changes, so discovery walks a list once, not once per app.
    struct WindowListIndex {
        std::weak_ptr<const std::vector<os::WindowInfo>> list;
        // The entries' positions grouped by owner, in list order within each group: an owner's
        // group starts at `groups[owner].first` and holds `groups[owner].second` positions.
        std::vector<std::size_t> positions;
        std::unordered_map<os::ProcessID, std::pair<std::size_t, std::size_t>> groups;
    };
    const WindowListIndex& indexOf(const os::WindowInfoList& list);
    // The app's windows in the window server's list as a discovery pass takes them: each a view of
    // its entry in the list held here, with its Spaces in one block, so that no title or list of
    // Spaces is copied for a window.
    struct ServerWindows {
        struct Window {
            const os::WindowInfo* entry = nullptr;
            std::int64_t stableSortHint = 0;
            std::uint32_t firstSpace = 0;
            std::uint32_t spaceCount = 0;
        };
        os::WindowInfoList list;
        std::optional<std::vector<os::PositionedWindowInfo>> owned;
        std::vector<Window> windows;
        std::vector<os::SpaceID> spaceIDs;
        std::optional<os::SpaceID> activeSpaceID;
        // The read windows' Spaces by number, while the list is read.
        std::vector<std::pair<os::WindowID, const std::vector<os::SpaceID>*>> readSpaces;
        std::span<const os::SpaceID> spacesOf(const Window& window) const {
            return std::span(spaceIDs).subspan(window.firstSpace, window.spaceCount);
        }
    };
    // What `windowServerWindows` reads, read in the same order, into `into`.
    void readServerWindows(const RunningAppSnapshot& app, std::optional<os::SpaceID> activeSpaceID,
                           std::span<const WindowSnapshot> read, ServerWindows& into);
    // The blocks discovery reads the list into, kept from one pass to the next.
    ServerWindows serverWindowsBlocks_;
    // The Spaces of an app's windows as last asked for, and the window server's change count of
    // the app's windows when they were.
    struct KnownWindowSpaces {
        std::uint64_t changeCount = 0;
        std::unordered_map<os::WindowID, std::vector<os::SpaceID>> spaceIDs;
    };
    std::unordered_map<os::ProcessID, KnownWindowSpaces> knownWindowSpaces_;

    AccessibilityWindowProviderServices services_;
    WindowListIndex windowListIndex_;
    AccessibilityTimeOutGuard guardedAccessibility_;
    os::Accessibility& ax_;
    std::set<os::ProcessID> reportedTimeOuts_;
    std::map<Uuid, WindowHandle> handlesByID_;
    // The registry's keys by owning app, each in the registry's order, and indexed by element and
    // by stored window number: a lookup for one window costs no walk through the app's windows.
    struct AppHandleIndex {
        // Each key with its handle where the registry keeps it (a map's entries stay put): a walk
        // through the app's handles looks none of them up in the whole registry.
        std::map<Uuid, const WindowHandle*> ids;
        std::unordered_map<os::AXElement, std::set<Uuid>> byElement;
        // Each key with its handle, as in `ids`: a lookup by number looks nothing up by key.
        std::map<os::WindowID, std::map<Uuid, const WindowHandle*>> byWindowNumber;
        std::set<Uuid> withoutWindowNumber;
    };
    // `windowHandle` is the registry's own entry.
    void indexHandle(const Uuid& id, const WindowHandle& windowHandle);
    void unindexHandle(const Uuid& id, const WindowHandle& windowHandle);
    std::unordered_map<os::ProcessID, AppHandleIndex> handleIDsByPID_;
    std::map<os::ProcessID, std::map<os::WindowID, MonotonicTime>> unresolvedRemoteCGWindowIDsByPID_;
    CompleteReads completeReads_;
    std::map<os::ProcessID, WindowAnimationSuppressionState> windowAnimationSuppressionStatesByPID_;
    Subscription terminationSubscription_;
};

}  // namespace torvane
