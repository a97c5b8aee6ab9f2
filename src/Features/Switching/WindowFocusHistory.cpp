/*
 * Keeps a list of focused windows, oldest first, with a cursor on the current one, so that
 * navigation can step back and forward through it. Focus reports enter through `record` or
 * `recordChangingHistory`: an unknown window is appended, a known one moves to the end, and the
 * cursor goes there too. `beginNavigation` moves the cursor without reordering and leaves an
 * expectation, against which the next reports are judged until it is met, given up or expired.
 * `commitVisit` then makes a window reached that way the newest.
 */
#include "Features/Switching/WindowFocusHistory.hpp"

#include <algorithm>
#include <utility>

namespace torvane {

std::string_view rawValue(WindowFocusRecordOutcome outcome) {
    switch (outcome) {
    case WindowFocusRecordOutcome::droppedWindowKind:
        return "droppedWindowKind";
    case WindowFocusRecordOutcome::expectedFocusArrived:
        return "expectedFocusArrived";
    case WindowFocusRecordOutcome::droppedWhileNavigating:
        return "droppedWhileNavigating";
    case WindowFocusRecordOutcome::alreadyAtCursor:
        return "alreadyAtCursor";
    case WindowFocusRecordOutcome::movedToNewest:
        return "movedToNewest";
    case WindowFocusRecordOutcome::added:
        return "added";
    }
    return "";
}

const WindowFocusHistory::Entry* WindowFocusHistory::entryAtCursor() const {
    if (!cursor_ || *cursor_ >= entries_.size()) return nullptr;
    return &entries_[*cursor_];
}

bool WindowFocusHistory::isCursorBeforeNewest() const { return cursor_ && *cursor_ + 1 < entries_.size(); }

// An empty role is judged like `AXWindow`, by subrole alone. `AXFloatingWindow` counts only under
// `AXLayoutArea`.
bool WindowFocusHistory::recordsWindowKind(std::string_view role, std::string_view subrole) {
    if (role.empty() || role == "AXWindow") {
        return subrole != "AXDialog" && subrole != "AXFloatingWindow" && subrole != "AXSystemDialog";
    }
    if (role == "AXLayoutArea") return subrole == "AXFloatingWindow";
    return false;
}

bool WindowFocusHistory::ignores(const WindowFingerprint& fingerprint) const {
    if (!recordsWindowKind(fingerprint.role, fingerprint.subrole)) return true;
    // A pending navigation lets even the cursor's own window through, because `record` must see
    // that report to end the expectation.
    if (expectedNavigation_) return false;
    const Entry* current = entryAtCursor();
    return current && current->fingerprint.matches(fingerprint);
}

std::optional<os::WindowID> WindowFocusHistory::windowNumberAtCursor(
    os::ProcessID ownerPID, const std::optional<std::string>& bundleIdentifier) const {
    // During a navigation the cursor already names the destination, which may not have focus yet,
    // so no number is given.
    if (expectedNavigation_) return std::nullopt;
    const Entry* current = entryAtCursor();
    if (!current || current->fingerprint.ownerPID != ownerPID || current->fingerprint.bundleIdentifier != bundleIdentifier) {
        return std::nullopt;
    }
    return current->fingerprint.cgWindowID;
}

WindowFocusRecordOutcome WindowFocusHistory::record(const WindowFingerprint& fingerprint,
                                                    WindowFocusObservationSource source, WallTime recordedAt,
                                                    Duration now) {
    return recordFingerprint(fingerprint, source, recordedAt, now);
}

// The template lets one caller copy and the other move; the fingerprint is forwarded only after
// the last comparison that reads it.
template <typename Fingerprint>
WindowFocusRecordOutcome WindowFocusHistory::recordFingerprint(Fingerprint&& fingerprint,
                                                               WindowFocusObservationSource source, WallTime recordedAt,
                                                               Duration now) {
    if (!recordsWindowKind(fingerprint.role, fingerprint.subrole)) return WindowFocusRecordOutcome::droppedWindowKind;

    if (expectedNavigation_) {
        const ExpectedNavigation& expected = *expectedNavigation_;
        if (now <= expected.expiresAt) {
            if (expected.fingerprint.matches(fingerprint)) {
                expectedNavigation_.reset();
                return WindowFocusRecordOutcome::expectedFocusArrived;
            }
            // A focus on another window is dropped during the grace period. After it,
            // reconciliation reports are still dropped until expiry, while any other source ends
            // the wait.
            if (now <= expected.ignoresMismatchesUntil || source == WindowFocusObservationSource::reconciliation) {
                return WindowFocusRecordOutcome::droppedWhileNavigating;
            }
        }
        expectedNavigation_.reset();
    }

    // Nothing is reordered here, even with the cursor on an older entry; `commitVisit` does that.
    if (const Entry* current = entryAtCursor(); current && current->fingerprint.matches(fingerprint)) {
        return WindowFocusRecordOutcome::alreadyAtCursor;
    }

    const auto known = std::ranges::find_if(
        entries_, [&](const Entry& entry) { return entry.fingerprint.matches(fingerprint); });
    WindowFocusRecordOutcome outcome = WindowFocusRecordOutcome::added;
    if (known != entries_.end()) {
        moveToNewest(static_cast<std::size_t>(known - entries_.begin()), std::forward<Fingerprint>(fingerprint), source,
                     recordedAt);
        outcome = WindowFocusRecordOutcome::movedToNewest;
    } else {
        entries_.push_back(Entry{Uuid::random(), std::forward<Fingerprint>(fingerprint), source, recordedAt});
    }
    // The list holds at least one entry here, so the subtraction cannot wrap. Entries after the
    // old cursor are kept, not cut off.
    cursor_ = entries_.size() - 1;
    return outcome;
}

bool WindowFocusHistory::recordChangingHistory(WindowFingerprint fingerprint, WindowFocusObservationSource source,
                                               WallTime recordedAt, Duration now) {
    // Read before recording, since a report that meets or outlasts the expectation can change
    // state without touching the entries.
    const bool expected = expectedNavigation_.has_value();
    const auto outcome = recordFingerprint(std::move(fingerprint), source, recordedAt, now);
    return outcome == WindowFocusRecordOutcome::added || outcome == WindowFocusRecordOutcome::movedToNewest ||
           expected != expectedNavigation_.has_value();
}

std::vector<WindowFocusHistory::Entry> WindowFocusHistory::candidates(WindowHistoryDirection direction) const {
    std::vector<Entry> result;
    if (!cursor_) return result;
    const std::size_t cursor = std::min(*cursor_, entries_.size());
    // Nearest first: with five entries and the cursor at 2, back yields 1, 0 and forward yields 3,
    // 4.
    if (direction == WindowHistoryDirection::back) {
        for (std::size_t index = cursor; index > 0; --index) result.push_back(entries_[index - 1]);
    } else {
        for (std::size_t index = cursor + 1; index < entries_.size(); ++index) result.push_back(entries_[index]);
    }
    return result;
}

void WindowFocusHistory::removeEntry(Uuid id) {
    const auto found = std::ranges::find(entries_, id, &Entry::id);
    if (found == entries_.end()) return;
    const auto index = static_cast<std::size_t>(found - entries_.begin());
    entries_.erase(found);

    // The cursor stays on its entry, or passes to a neighbour when that entry goes. With A, B, C,
    // D and the cursor on C (2), removing A gives 1, still C; removing C keeps 2, now D. With the
    // cursor on D (3), removing D gives 2, which is C.
    if (cursor_) {
        if (entries_.empty()) {
            cursor_.reset();
        } else if (index < *cursor_) {
            --*cursor_;
        } else if (index == *cursor_) {
            cursor_ = std::min(index, entries_.size() - 1);
        }
    }
    if (expectedNavigation_ && expectedNavigation_->entryID == id) expectedNavigation_.reset();
}

void WindowFocusHistory::beginNavigation(Uuid id, Duration now) {
    const auto found = std::ranges::find(entries_, id, &Entry::id);
    if (found == entries_.end()) return;
    // The cursor moves at once, so `candidates` called before focus arrives already starts from
    // the destination.
    cursor_ = static_cast<std::size_t>(found - entries_.begin());
    expectedNavigation_ = ExpectedNavigation{id, found->fingerprint, now + mismatchGracePeriod,
                                             now + expectationLifetime};
}

bool WindowFocusHistory::commitVisit(const WindowFingerprint& fingerprint, WallTime recordedAt) {
    // Also guarantees that the cursor is a valid index below.
    if (!isCursorBeforeNewest()) return false;
    if (!entries_[*cursor_].fingerprint.matches(fingerprint)) return false;
    moveToNewest(*cursor_, fingerprint, WindowFocusObservationSource::interaction, recordedAt);
    cursor_ = entries_.size() - 1;
    expectedNavigation_.reset();
    return true;
}

void WindowFocusHistory::prune(os::ProcessID processIdentifier) {
    // `removeEntry` erases from `entries_`, so the walk needs its own copy.
    const std::vector<Entry> snapshot = entries_;
    for (auto entry = snapshot.rbegin(); entry != snapshot.rend(); ++entry) {
        if (entry->fingerprint.ownerPID == processIdentifier) removeEntry(entry->id);
    }
}

// Leaves `cursor_` as it was, so each caller must set it afterwards. The entry keeps its id.
void WindowFocusHistory::moveToNewest(std::size_t index, WindowFingerprint fingerprint,
                                      WindowFocusObservationSource source, WallTime recordedAt) {
    Entry entry = std::move(entries_[index]);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    entry.fingerprint = std::move(fingerprint);
    entry.source = source;
    entry.recordedAt = recordedAt;
    entries_.push_back(std::move(entry));
}

}  // namespace torvane
