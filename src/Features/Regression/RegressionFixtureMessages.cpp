/*
 * Translates between the runner's records and the fixture protocol, without keeping any state. On
 * the way out, window frames given as fractions of a display become points, which needs the
 * screens from an earlier snapshot of the same fixture. On the way back, an answer is checked for
 * success, content, identity and process, in that order, and only then copied into a snapshot
 * record. The order of the screens must survive that copy, because display numbers index into it.
 */
#include "Features/Regression/RegressionFixtureMessages.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "Features/Regression/RegressionFixtureClientError.hpp"

namespace torvane {

namespace {

// Used both to decide whether screens are fetched and to decide whether they are read. If the two
// decisions differed, a window could be converted against an empty list and refused with 0
// displays available.
bool windowNeedsScreens(const RegressionFixtureWindowPreparation& window) {
    return window.display != 1 || window.frame || window.minimumSize;
}

// The screen's full width, and the height of its visible frame (without the panels along the top
// or bottom edge), in the fixtures' bottom-left coordinates.
Rect referenceBounds(const RegressionFixtureScreenSnapshot& screen) {
    // Mixes two rectangles on purpose: panels at the sides are ignored, those at the top and
    // bottom are not. A frame of (0, 0, 1920, 1080) with a visible frame of (60, 40, 1860, 1000)
    // gives (0, 40, 1920, 1000).
    return Rect(screen.frame.minX(), screen.visibleFrame.minY(), screen.frame.size.width,
                screen.visibleFrame.size.height);
}

FixtureIPCRect rectPayload(const Rect& rect) {
    return FixtureIPCRect{rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
}

Rect snapshotRect(const FixtureIPCRect& payload) { return Rect(payload.x, payload.y, payload.width, payload.height); }

}  // namespace

bool fixturePreparationNeedsScreens(const RegressionFixturePreparation& preparation) {
    // False for an empty window list, so such a preparation costs no extra snapshot command.
    return std::any_of(preparation.windows.begin(), preparation.windows.end(), windowNeedsScreens);
}

FixtureIPCWindowPreparation makeFixtureWindowPreparation(const RegressionFixtureWindowPreparation& window,
                                                         const std::vector<RegressionFixtureScreenSnapshot>& screens) {
    FixtureIPCWindowPreparation result{.id = window.id,
                                       .title = window.title,
                                       .documentURL = window.documentURL,
                                       .frame = std::nullopt,
                                       .minimumSize = std::nullopt,
                                       .minimized = window.minimized,
                                       .visible = window.visible};
    // Leaves frame and minimum size unset and does not look at the screens, which may be empty
    // here.
    if (!windowNeedsScreens(window)) return result;

    std::optional<RegressionNormalizedFrame> frame = window.frame;
    // The display number itself is not copied into the result, so a frame is what places the
    // window on another display. On display 1 a window with only a minimum size keeps its frame
    // unset.
    if (!frame && window.display != 1) frame = RegressionNormalizedFrame{.x = 0.2, .y = 0.2, .width = 0.6, .height = 0.6};
    const auto available = static_cast<std::int64_t>(screens.size());
    // Compared as signed numbers before the cast below, so zero and negative displays are refused
    // instead of wrapping to a huge index. With no screens every display is refused.
    if (window.display < 1 || window.display > available) {
        throw RegressionFixtureClientError::unavailableDisplay(window.display, available);
    }
    const Rect bounds = referenceBounds(screens[static_cast<std::size_t>(window.display - 1)]);
    if (frame) {
        // Fractions count from the bottom-left corner of the bounds. With bounds (0, 40, 1920,
        // 1000) the default frame gives x 384, y 40 + 200 = 240, width 1152 and height 600.
        result.frame = rectPayload(Rect(bounds.minX() + frame->x * bounds.size.width,
                                        bounds.minY() + frame->y * bounds.size.height, frame->width * bounds.size.width,
                                        frame->height * bounds.size.height));
    }
    if (window.minimumSize) {
        // A size has no position, so it is scaled without the origin: 0.5 by 0.5 of 1920 by 1000
        // is 960 by 500.
        result.minimumSize = FixtureIPCSize{window.minimumSize->width * bounds.size.width,
                                            window.minimumSize->height * bounds.size.height};
    }
    return result;
}

FixtureIPCPreparation makeFixturePreparation(const RegressionFixturePreparation& preparation,
                                             const std::string& preparationID,
                                             const std::vector<RegressionFixtureScreenSnapshot>& screens) {
    // The suffix gives each app its own id when one preparationID serves several: "run7" for mail
    // becomes "run7.mail".
    FixtureIPCPreparation result{.id = preparationID + "." + std::string(rawValue(preparation.application)),
                                 .windows = {},
                                 .focusedWindowID = preparation.focusedWindowID,
                                 .activateApplication = preparation.activateApplication};
    // Windows keep their order, and one unavailable display throws away the whole preparation.
    for (const auto& window : preparation.windows) result.windows.push_back(makeFixtureWindowPreparation(window, screens));
    return result;
}

// Checks nothing and drops the process identifier, so an answer from a fixture should come through
// the overload below, which still has it to compare.
RegressionFixtureSnapshot makeFixtureSnapshot(const FixtureIPCSnapshotPayload& payload) {
    RegressionFixtureSnapshot snapshot{.application = payload.fixture,
                                       .generation = payload.generation,
                                       .active = payload.app.active,
                                       .keyWindowID = payload.app.keyWindowID,
                                       .mainWindowID = payload.app.mainWindowID};
    // Kept in the payload's order, since display 1 means the first screen of this list when a
    // preparation is built from it.
    for (const auto& screen : payload.screens) {
        snapshot.screens.push_back({.id = screen.id, .frame = snapshotRect(screen.frame), .visibleFrame = snapshotRect(screen.visibleFrame)});
    }
    for (const auto& window : payload.windows) {
        snapshot.windows.push_back({.id = window.id,
                                    .frame = snapshotRect(window.frame),
                                    .minimized = window.minimized,
                                    .visible = window.visible,
                                    .key = window.key,
                                    .main = window.main,
                                    .screenID = window.screenID});
    }
    for (const auto& event : payload.recentEvents) {
        snapshot.recentEvents.push_back({.generation = event.generation,
                                         .timestampNanoseconds = event.timestampNanoseconds,
                                         .name = event.name,
                                         .windowID = event.windowID});
    }
    return snapshot;
}

RegressionFixtureSnapshot makeFixtureSnapshot(const FixtureIPCResponse& response, FixtureIPCAppIdentity expected,
                                              std::optional<std::int64_t> launchedProcessIdentifier) {
    // Tested first so that a refused command reports the fixture's own code and message, not
    // merely that the snapshot is absent.
    if (!response.ok) throw RegressionFixtureClientError::commandFailed(response.code, response.message);
    if (!response.snapshot) throw RegressionFixtureClientError::missingSnapshot();
    const auto& payload = *response.snapshot;
    if (payload.fixture != expected) {
        throw RegressionFixtureClientError::identityMismatch(std::string(rawValue(payload.fixture)));
    }
    // Skipped when no launched process is known. Otherwise the error text reads like "mail
    // (process 812, launched 790)", which tells a stale process from a wrong fixture.
    if (launchedProcessIdentifier && payload.processIdentifier != *launchedProcessIdentifier) {
        throw RegressionFixtureClientError::identityMismatch(
            fmt::format("{} (process {}, launched {})", rawValue(payload.fixture), payload.processIdentifier,
                        *launchedProcessIdentifier));
    }
    return makeFixtureSnapshot(payload);
}

std::vector<FixtureIPCAppIdentity> fixtureSnapshotOrder(const std::set<FixtureIPCAppIdentity>& identities) {
    std::vector<FixtureIPCAppIdentity> order(identities.begin(), identities.end());
    // The set is ordered by the enum's numeric values, so it is sorted again by text; the order of
    // snapshots then does not depend on how the enum is declared.
    std::sort(order.begin(), order.end(),
              [](FixtureIPCAppIdentity left, FixtureIPCAppIdentity right) { return rawValue(left) < rawValue(right); });
    return order;
}

}  // namespace torvane
