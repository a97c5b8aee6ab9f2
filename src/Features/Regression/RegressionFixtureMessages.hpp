#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Features/Regression/FixtureIPCRequest.hpp"
#include "Features/Regression/FixtureIPCResponse.hpp"
#include "Features/Regression/RegressionFixturePreparation.hpp"
#include "Features/Regression/RegressionFixtureSnapshot.hpp"

namespace torvane {

// The runner's side of the fixture protocol as plain functions: a case's preparation becomes a
// prepare request, and a fixture's answer becomes the snapshot the oracle judges. Each failure is
// a `RegressionFixtureClientError`.

// Whether the preparation needs the fixture's screens first: some window is on a display other
// than the first, or has a frame or a minimum size.
bool fixturePreparationNeedsScreens(const RegressionFixturePreparation& preparation);

// One window in points. Its normalized frame and minimum size are fractions of the reference
// bounds of its display: the screen's full width and the height of its visible frame. A window on
// another display without a frame is given the middle 60 % of it. Throws `unavailableDisplay`
// when the display is not among `screens` (1-based).
FixtureIPCWindowPreparation makeFixtureWindowPreparation(const RegressionFixtureWindowPreparation& window,
                                                         const std::vector<RegressionFixtureScreenSnapshot>& screens);

// The prepare request's preparation, with the id `preparationID` + "." + the app's raw value.
FixtureIPCPreparation makeFixturePreparation(const RegressionFixturePreparation& preparation,
                                             const std::string& preparationID,
                                             const std::vector<RegressionFixtureScreenSnapshot>& screens);

// The snapshot of an answer from `expected`. A failed command throws `commandFailed` even with a
// snapshot; an answer without one throws `missingSnapshot`. A snapshot of another fixture, or of
// another process than the one the runner launched for `expected`, throws `identityMismatch`: a
// stale fixture left on the socket must not be judged in the launched one's place.
RegressionFixtureSnapshot makeFixtureSnapshot(const FixtureIPCResponse& response, FixtureIPCAppIdentity expected,
                                              std::optional<std::int64_t> launchedProcessIdentifier);

// The snapshot record of a payload: only what the oracle reads is kept.
RegressionFixtureSnapshot makeFixtureSnapshot(const FixtureIPCSnapshotPayload& payload);

// The order in which snapshots are taken: by raw value ("calendar", "mail", "messages", "safari").
std::vector<FixtureIPCAppIdentity> fixtureSnapshotOrder(const std::set<FixtureIPCAppIdentity>& identities);

}  // namespace torvane
