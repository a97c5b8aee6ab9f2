/*
 * Keeps the frames that maximized windows go back to and decides whether such a frame still holds.
 * recordMaximizedWindow stores one record in whole points; evaluate later finds it through
 * belongsTo, compares the window's current frame with the recorded one, then the screen setup
 * through matches. A window that has moved loses its record, while a changed screen leaves it in
 * place for the caller to deal with. The remove functions drop records by window, process or
 * workspace anchor, and all of them work on the one records_ vector.
 */
#include "Features/Layout/WindowMaximizeRestoreStore.hpp"

#include <algorithm>

#include "Features/Layout/LayoutRectGeometry.hpp"

namespace torvane {

namespace {

// A window counts as where it was asked to be within 12 points; a workspace member is held to one
// point, since its frame is its region's exact frame.
constexpr double placementTolerance = 12;

// Going back to `restore` would leave the window as it is at `maximized`.
bool restoresNothing(const Rect& restore, const Rect& maximized) {
    // The second test catches a frame that is off by more than the tolerance yet still nearly
    // covers the maximized one.
    return restore.isApproximatelyEqual(maximized, placementTolerance) || nearlyCovers(restore, maximized);
}

}  // namespace

bool WindowMaximizeRestoreRecord::matches(const WindowLayoutContext& context) const {
    if (gap != context.gap) return false;
    // The recorded frames were rounded when stored, so the context's are rounded before comparing.
    // An available frame that shrinks by 10 points in height still matches; one that shrinks by 20
    // does not.
    if (!screenFrame.isApproximatelyEqual(roundedToWholePoints(context.screenFrame), 1)) return false;
    return availableFrame.isApproximatelyEqual(roundedToWholePoints(context.availableFrame()), placementTolerance);
}

bool WindowMaximizeRestoreRecord::belongsTo(const SelectedWindow& window) const {
    if (ownerPID != window.owner.processIdentifier) return false;
    // Two known window numbers decide alone, even when the snapshot ids agree; the id counts only
    // when either side lacks a number.
    if (cgWindowID && window.window.cgWindowID) return *cgWindowID == *window.window.cgWindowID;
    return volatileWindowID == window.window.id;
}

WindowMaximizeRestoreEvaluation WindowMaximizeRestoreStore::evaluate(const SelectedWindow& window,
                                                                     const WindowLayoutContext& context,
                                                                     const Rect& currentFrame) {
    const auto found = std::ranges::find_if(records_, [&window](const auto& record) { return record.belongsTo(window); });
    if (found == records_.end()) return WindowMaximizeRestoreEvaluation::none();
    // Refreshed before any check, so a record that stays can be found by the latest id. A known
    // window number is never replaced by a missing one.
    found->volatileWindowID = window.window.id;
    if (window.window.cgWindowID) found->cgWindowID = window.window.cgWindowID;
    // A copy, because erasing the record below invalidates `found` while the result still needs
    // the origin.
    const auto origin = found->origin;

    const double tolerance = origin.isWorkspace() ? 1 : placementTolerance;
    // This comes before the screen check, so a window that moved loses its record even if the
    // screen changed too. At 5 points off, an ordinary record holds and a workspace one is
    // dropped.
    if (!currentFrame.isApproximatelyEqual(found->maximizedFrame, tolerance)) {
        records_.erase(found);
        return WindowMaximizeRestoreEvaluation::invalidated(origin);
    }
    if (!found->matches(context)) return WindowMaximizeRestoreEvaluation::contextChanged(origin);

    const Rect available = context.availableFrame();
    // Fitted again because matches lets the available frame differ by up to 12 points from the
    // recorded one.
    const Rect restore = fittedInside(found->restoreFrame, available);
    if (restoresNothing(restore, roundedToWholePoints(available))) {
        records_.erase(found);
        return WindowMaximizeRestoreEvaluation::invalidated(origin);
    }
    return WindowMaximizeRestoreEvaluation::restorable(restore, origin);
}

void WindowMaximizeRestoreStore::recordMaximizedWindow(const SelectedWindow& window, const Rect& restoreFrame,
                                                       const std::optional<Rect>& maximizedFrame,
                                                       const WindowLayoutContext& context,
                                                       WindowMaximizeRestoreOrigin origin) {
    const Rect available = context.availableFrame();
    const Rect maximized = roundedToWholePoints(maximizedFrame.value_or(available));
    const Rect restore = fittedInside(restoreFrame, available);
    // Old records go before the early return, so a window with nothing to restore keeps no stale
    // record.
    removeRecords(window);
    if (restoresNothing(restore, maximized)) return;
    // The values follow the field order of WindowMaximizeRestoreRecord; a field moved there must
    // move here too.
    records_.push_back({window.owner.processIdentifier, window.window.id, window.window.cgWindowID, restore, maximized,
                        roundedToWholePoints(context.screenFrame), roundedToWholePoints(available), context.gap,
                        std::move(origin)});
}

void WindowMaximizeRestoreStore::removeRecords(const SelectedWindow& window) {
    std::erase_if(records_, [&window](const auto& record) { return record.belongsTo(window); });
}

void WindowMaximizeRestoreStore::removeRecords(os::ProcessID ownerPID) {
    std::erase_if(records_, [ownerPID](const auto& record) { return record.ownerPID == ownerPID; });
}

void WindowMaximizeRestoreStore::removeWorkspaceRecords(const Uuid& workspaceID, const std::optional<Uuid>& memberID) {
    std::erase_if(records_, [&](const WindowMaximizeRestoreRecord& record) {
        // Records of windows maximized on their own have no anchor and stay.
        const auto& anchor = record.origin.workspace;
        return anchor && anchor->workspaceID == workspaceID && (!memberID || anchor->memberID == *memberID);
    });
}

void WindowMaximizeRestoreStore::removeAllWorkspaceRecords() {
    std::erase_if(records_, [](const auto& record) { return record.origin.isWorkspace(); });
}

}  // namespace torvane
