#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Clock.hpp"
#include "Foundation/Uuid.hpp"
#include "OS/PlatformIdentifiers.hpp"
#include "Platform/Accessibility/WindowFingerprint.hpp"
#include "Platform/Accessibility/WindowFocusObservation.hpp"
#include "Platform/Hotkeys/WindowHistoryDirection.hpp"

namespace torvane {

// What `WindowFocusHistory::record` did with an observation.
enum class WindowFocusRecordOutcome {
    // A dialog, a floating panel or something that is no window: nothing changed.
    droppedWindowKind,
    // The focus change a navigation caused arrived: the expectation is used up, nothing recorded.
    expectedFocusArrived,
    // Another window while a navigation still waits for its own: nothing changed.
    droppedWhileNavigating,
    // The window is already the one at the cursor.
    alreadyAtCursor,
    // A known window moved to the newest place.
    movedToNewest,
    // A window seen for the first time.
    added,
};

// "droppedWindowKind", "expectedFocusArrived", ...
std::string_view rawValue(WindowFocusRecordOutcome outcome);

// The windows that had keyboard focus, oldest first, each window once, and the cursor that back
// and forward navigation moves over them. A plain value: the coordinator keeps one, feeds it the
// focus observer's reports and navigates it.
//
// Navigation focuses a window itself, and the focus change that causes must not count as a new
// visit, or walking back would reorder the very list it walks. So a navigation leaves an
// expectation: for a short while the matching focus change is swallowed and other windows'
// changes are dropped. Times passed as `now` and the expectation's limits are system uptime (the
// clock of event timestamps); `recordedAt` is wall-clock time.
class WindowFocusHistory {
public:
    struct Entry {
        // Made when the window is first recorded; kept when the entry moves to the newest place.
        Uuid id;
        // Refreshed by each record or commit of this window.
        WindowFingerprint fingerprint;
        WindowFocusObservationSource source = WindowFocusObservationSource::accessibilityNotification;
        WallTime recordedAt{};

        bool operator==(const Entry&) const = default;
    };

    // The focus change a navigation in progress waits for.
    struct ExpectedNavigation {
        Uuid entryID;
        // The entry's fingerprint when the navigation began.
        WindowFingerprint fingerprint;
        // Until then, observations of other windows are dropped.
        Duration ignoresMismatchesUntil{};
        // After this the expectation no longer holds.
        Duration expiresAt{};

        bool operator==(const ExpectedNavigation&) const = default;
    };

    // Other windows are dropped this long after a navigation began; after `expectationLifetime`
    // the expectation is gone. In between only reconciliation reports are dropped, since a
    // reconciliation may still see the old focus while the navigated window comes forward.
    static constexpr Duration mismatchGracePeriod = std::chrono::milliseconds(200);
    static constexpr Duration expectationLifetime = std::chrono::seconds(1);

    const std::vector<Entry>& entries() const { return entries_; }
    const std::optional<std::size_t>& cursor() const { return cursor_; }
    const std::optional<ExpectedNavigation>& expectedNavigation() const { return expectedNavigation_; }
    // The entry at the cursor; null without a cursor.
    const Entry* entryAtCursor() const;
    // Whether the cursor sits before the newest entry: a navigated visit that can still be
    // committed (and the interaction monitor has something to watch for).
    bool isCursorBeforeNewest() const;

    // Whether windows of this role and subrole are kept: standard windows (role empty or
    // "AXWindow") other than dialogs and floating windows, and floating layout areas.
    static bool recordsWindowKind(std::string_view role, std::string_view subrole);

    // Records an observed focused window; afterwards the cursor is on the newest entry unless the
    // observation was dropped, swallowed or already at the cursor.
    WindowFocusRecordOutcome record(const WindowFingerprint& fingerprint, WindowFocusObservationSource source,
                                    WallTime recordedAt, Duration now);
    // Records as `record` does and tells whether that changed the history, so a keeper can change
    // it in place instead of comparing it with a copy: it changed when an entry was added or moved
    // to the newest place (entry ids are never given twice, so a move changes the order or the
    // cursor) or the expected navigation was let go of; nothing else `record` does changes it.
    // The fingerprint is taken, not copied, into the entry it refreshes or adds.
    bool recordChangingHistory(WindowFingerprint fingerprint, WindowFocusObservationSource source, WallTime recordedAt,
                               Duration now);
    // Whether `record` would leave the history as it is, told without recording: a kind of window
    // never kept, or the window at the cursor while no navigation waits for its focus (the second
    // report of one focus change). False does not promise a change.
    bool ignores(const WindowFingerprint& fingerprint) const;
    // The window number of the entry at the cursor when `ignores` holds for every window of that
    // number that the app (`ownerPID`, `bundleIdentifier`) owns, whatever else its snapshot says:
    // the entry has a number (fingerprints with one match by it alone) and no navigation waits
    // for its focus. A focus report can then tell from that number alone that it changes nothing.
    std::optional<os::WindowID> windowNumberAtCursor(os::ProcessID ownerPID,
                                                     const std::optional<std::string>& bundleIdentifier) const;
    // The entries to try for a step in `direction`, nearest first; never the entry at the cursor.
    std::vector<Entry> candidates(WindowHistoryDirection direction) const;
    // Unknown ids are ignored. The cursor stays on the same window where it can. The id is taken
    // by value, so an id read from this history's own entries stays valid while they shift.
    void removeEntry(Uuid id);
    // Moves the cursor to the entry and expects its focus change. Unknown ids are ignored.
    void beginNavigation(Uuid id, Duration now);
    // The user worked in the navigated window: its entry becomes the newest, with the source
    // interaction. False (and nothing changes) when the cursor is not before the newest entry or
    // its entry is another window.
    bool commitVisit(const WindowFingerprint& fingerprint, WallTime recordedAt);
    // Removes every entry of the process (its app quit).
    void prune(os::ProcessID processIdentifier);

    bool operator==(const WindowFocusHistory&) const = default;

private:
    // `record` for a fingerprint it may take (an rvalue) or must copy.
    template <typename Fingerprint>
    WindowFocusRecordOutcome recordFingerprint(Fingerprint&& fingerprint, WindowFocusObservationSource source,
                                               WallTime recordedAt, Duration now);
    void moveToNewest(std::size_t index, WindowFingerprint fingerprint, WindowFocusObservationSource source,
                      WallTime recordedAt);

    std::vector<Entry> entries_;
    std::optional<std::size_t> cursor_;
    std::optional<ExpectedNavigation> expectedNavigation_;
};

}  // namespace torvane
