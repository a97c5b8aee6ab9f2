/*
 * Judges a finished regression case by comparing the fixture snapshots from before and after it
 * with the case's expectations. evaluate checks the tolerance and hands over to a one-shot
 * Evaluation, which indexes both snapshot sets, then checks the expected applications with their
 * windows, the activation order and, if asked, the windows no expectation covers. Two outcomes are
 * kept apart: a desktop that ended wrong adds a mismatch and judging goes on, while input that
 * cannot be judged, such as duplicate ids or missing initial state, throws RegressionOracleError
 * and gives no result.
 */
#include "Features/Regression/RegressionOracle.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include <fmt/format.h>

#include "Features/Regression/RegressionCoding.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {
namespace {

using Snapshots = std::vector<RegressionFixtureSnapshot>;
using SnapshotIndex = std::map<FixtureIPCAppIdentity, const RegressionFixtureSnapshot*>;
using WindowIndex = std::map<std::string, const RegressionFixtureWindowSnapshot*, std::less<>>;
using ErrorKind = RegressionOracleError::Kind;

std::string boolText(bool value) { return value ? "true" : "false"; }

// Items are joined without quotes: two ids give "[a, b]", an empty list gives "[]".
std::string listText(const std::vector<std::string>& items) {
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += ", ";
        text += items[i];
    }
    return text + "]";
}

std::string applicationPrefix(FixtureIPCAppIdentity application) {
    return "applications." + std::string(rawValue(application));
}

// The index holds pointers into the given vector, which must outlive it and not be resized.
// emplace refuses a key that is already there, and that refusal is how a second snapshot of one
// application is noticed.
SnapshotIndex snapshotsByApplication(const Snapshots& snapshots) {
    SnapshotIndex index;
    for (const RegressionFixtureSnapshot& snapshot : snapshots) {
        if (!index.emplace(snapshot.application, &snapshot).second) {
            throw RegressionOracleError(ErrorKind::duplicateApplication, snapshot.application, std::nullopt);
        }
    }
    return index;
}

// Like snapshotsByApplication, this keeps pointers into the snapshot and throws on a repeated id.
// The error names the application together with the window, since ids are only required to be
// unique within one snapshot.
WindowIndex windowsByID(const RegressionFixtureSnapshot& snapshot) {
    WindowIndex index;
    for (const RegressionFixtureWindowSnapshot& window : snapshot.windows) {
        if (!index.emplace(window.id, &window).second) {
            throw RegressionOracleError(ErrorKind::duplicateWindow, std::nullopt,
                                        RegressionWindowTarget{snapshot.application, window.id});
        }
    }
    return index;
}

// The index compares with std::less<>, so a string_view is looked up without building a string. A
// missing id gives null, which the callers treat as a window that was not there.
const RegressionFixtureWindowSnapshot* find(const WindowIndex& index, std::string_view id) {
    const auto it = index.find(id);
    return it == index.end() ? nullptr : it->second;
}

// Every difference at most the tolerance; a difference that is not a number fails.
bool framesMatch(const Rect& expected, const Rect& actual, double tolerance) {
    return expected.isApproximatelyEqual(actual, tolerance);
}

// Some difference strictly above the tolerance; one that is not a number is no change.
bool frameChanged(const Rect& initial, const Rect& actual, double tolerance) {
    // Origin and size are compared, not all four edges. With tolerance 1, a window that went from
    // x 100 to 101 has not changed, and one that went to 101.5 has.
    return std::abs(initial.minX() - actual.minX()) > tolerance || std::abs(initial.minY() - actual.minY()) > tolerance ||
           std::abs(initial.width() - actual.width()) > tolerance || std::abs(initial.height() - actual.height()) > tolerance;
}

// One evaluation over two snapshot sets. It is meant for a single run: the mismatches gather in
// result_ in the order of the checks, and run moves that result out at the end.
class Evaluation {
public:
    Evaluation(const Snapshots& initial, const Snapshots& final, double tolerance)
        : initial_(initial), final_(final), tolerance_(tolerance) {}

    RegressionOracleResult run(const RegressionExpectations& expectations) {
        initialIndex_ = snapshotsByApplication(initial_);
        finalIndex_ = snapshotsByApplication(final_);
        // The indexes are built only to be thrown away: building them raises duplicateWindow. This
        // way a repeated id is reported for every snapshot, also for applications no expectation
        // names, before anything is judged.
        for (const auto& snapshot : initial_) (void)windowsByID(snapshot);
        for (const auto& snapshot : final_) (void)windowsByID(snapshot);

        for (const auto& application : expectations.applications) evaluateApplication(application);
        evaluateActivationOrder(expectations.activationOrder);
        if (expectations.preserveUnassertedWindows) evaluatePreservedWindows(expectations.assertedWindowTargets());
        // Passing means that no check added a mismatch, so this has to come after the last of
        // them.
        result_.passed = result_.mismatches.empty();
        result_.frameTolerance = tolerance_;
        // result_ is a member, so without the explicit move it would be copied.
        return std::move(result_);
    }

private:
    void mismatch(std::string field, std::string expected, std::string actual) {
        result_.mismatches.push_back({std::move(field), std::move(expected), std::move(actual)});
    }

    const RegressionFixtureSnapshot* initialSnapshot(FixtureIPCAppIdentity application) const {
        const auto it = initialIndex_.find(application);
        return it == initialIndex_.end() ? nullptr : it->second;
    }
    const RegressionFixtureSnapshot* finalSnapshot(FixtureIPCAppIdentity application) const {
        const auto it = finalIndex_.find(application);
        return it == finalIndex_.end() ? nullptr : it->second;
    }

    // The two missing snapshots are treated differently. Without an initial one the case cannot be
    // judged, so this throws; without a final one the application is gone, which is one mismatch,
    // and its other fields and windows are skipped.
    void evaluateApplication(const RegressionApplicationExpectation& expectation) {
        const auto* initial = initialSnapshot(expectation.application);
        if (initial == nullptr) throw RegressionOracleError(ErrorKind::missingInitialApplication, expectation.application, std::nullopt);
        const std::string prefix = applicationPrefix(expectation.application);
        const auto* final = finalSnapshot(expectation.application);
        if (final == nullptr) {
            mismatch(prefix, "present", "missing");
            return;
        }
        // An expectation field that is not set is not judged, here and in the checks of each
        // window.
        if (expectation.active && *expectation.active != final->active) {
            mismatch(prefix + ".active", boolText(*expectation.active), boolText(final->active));
        }
        if (expectation.windowIDs) {
            std::vector<std::string> expected = *expectation.windowIDs;
            std::vector<std::string> actual;
            for (const auto& window : final->windows) actual.push_back(window.id);
            // Both lists are sorted copies, so order does not matter: an expected "b, a" matches
            // windows "a, b". The set must be complete, though, so an extra window fails as well
            // as a missing one. The mismatch text shows the sorted lists.
            std::sort(expected.begin(), expected.end());
            std::sort(actual.begin(), actual.end());
            if (expected != actual) mismatch(prefix + ".windowIDs", listText(expected), listText(actual));
        }
        const WindowIndex initialWindows = windowsByID(*initial);
        const WindowIndex finalWindows = windowsByID(*final);
        for (const auto& window : expectation.windows) {
            // Either pointer may be null: the window may have been opened during the case, or be
            // gone at its end. evaluateWindow decides which of these matters.
            evaluateWindow(expectation.application, window, *initial, *final, find(initialWindows, window.id),
                           find(finalWindows, window.id));
        }
    }

    // Presence is settled first. A window expected to be absent is judged on that alone, and one
    // that is missing gives a single mismatch instead of one for each field. Past these two
    // returns the final window is known to exist, while the initial one may still be null.
    void evaluateWindow(FixtureIPCAppIdentity application, const RegressionWindowExpectation& expectation,
                        const RegressionFixtureSnapshot& initialSnapshot, const RegressionFixtureSnapshot& finalSnapshot,
                        const RegressionFixtureWindowSnapshot* initial, const RegressionFixtureWindowSnapshot* final) {
        const RegressionWindowTarget target{application, expectation.id};
        const std::string base = RegressionOracle::windowFieldPath(target);
        const std::string prefix = applicationPrefix(application);
        if (expectation.presence == RegressionWindowPresence::absent) {
            if (final != nullptr) mismatch(base, "absent", "present");
            return;
        }
        if (final == nullptr) {
            mismatch(base, "present", "missing");
            return;
        }
        // Focus is recorded twice, as the window's own flag and as the application's key window
        // id. Expecting true requires both to agree, so one wrong window can give two mismatches;
        // expecting false looks at the flag only. An application without a key window differs from
        // any expected id and is shown as "nil".
        if (expectation.key) {
            if (*expectation.key != final->key) mismatch(base + ".key", boolText(*expectation.key), boolText(final->key));
            if (*expectation.key && finalSnapshot.keyWindowID != expectation.id) {
                mismatch(prefix + ".keyWindowID", RegressionOracle::optionalText(expectation.id),
                         RegressionOracle::optionalText(finalSnapshot.keyWindowID));
            }
        }
        // The same double check as for the key window, on the main flag and the main window id.
        if (expectation.main) {
            if (*expectation.main != final->main) mismatch(base + ".main", boolText(*expectation.main), boolText(final->main));
            if (*expectation.main && finalSnapshot.mainWindowID != expectation.id) {
                mismatch(prefix + ".mainWindowID", RegressionOracle::optionalText(expectation.id),
                         RegressionOracle::optionalText(finalSnapshot.mainWindowID));
            }
        }
        if (expectation.minimized && *expectation.minimized != final->minimized) {
            mismatch(base + ".minimized", boolText(*expectation.minimized), boolText(final->minimized));
        }
        if (expectation.visible && *expectation.visible != final->visible) {
            mismatch(base + ".visible", boolText(*expectation.visible), boolText(final->visible));
        }
        if (expectation.screen) {
            // A window opened during the case can be judged on its flags, but screen and frame
            // assertions need its initial state. This holds even for kinds such as maximized that
            // would not use the initial frame.
            if (initial == nullptr) throw RegressionOracleError(ErrorKind::missingInitialWindow, std::nullopt, target);
            evaluateScreen(base, *expectation.screen, *initial, initialSnapshot, *final);
        }
        if (expectation.frame) {
            if (initial == nullptr) throw RegressionOracleError(ErrorKind::missingInitialWindow, std::nullopt, target);
            evaluateFrame(target, base, *expectation.frame, *initial, finalSnapshot, *final);
        }
    }

    // Each kind sets both the verdict and the text shown on failure, so the mismatch at the end is
    // shared. A display number is counted from the screen the window started on, in the initial
    // snapshot's list of screens.
    void evaluateScreen(const std::string& base, const RegressionScreenExpectation& screen,
                        const RegressionFixtureWindowSnapshot& initial, const RegressionFixtureSnapshot& initialSnapshot,
                        const RegressionFixtureWindowSnapshot& final) {
        std::string expected;
        bool passes = false;
        switch (screen.kind) {
            case RegressionScreenExpectation::Kind::display: {
                const auto resolved = RegressionOracle::displayScreenID(screen.display, initial, initialSnapshot);
                expected = fmt::format("display {}", screen.display);
                // An unresolved display number leaves the text at, for example, "display 3", which
                // tells this failure from one where the window ended on the wrong screen.
                if (resolved) expected += " (" + *resolved + ")";
                // Testing resolved first is needed: if neither side had a screen, the two empty
                // optionals would be equal and the check would pass.
                passes = resolved && final.screenID == resolved;
                break;
            }
            case RegressionScreenExpectation::Kind::unchanged:
                expected = RegressionOracle::optionalText(initial.screenID);
                // Two empty ids count as unchanged; in the case below, going from a screen to none
                // counts as changed.
                passes = final.screenID == initial.screenID;
                break;
            case RegressionScreenExpectation::Kind::changed:
                expected = "changed from " + RegressionOracle::optionalText(initial.screenID);
                passes = final.screenID != initial.screenID;
                break;
        }
        if (!passes) mismatch(base + ".screenID", expected, RegressionOracle::optionalText(final.screenID));
    }

    void evaluateFrame(const RegressionWindowTarget& target, const std::string& base,
                       const RegressionFrameExpectation& frame, const RegressionFixtureWindowSnapshot& initial,
                       const RegressionFixtureSnapshot& finalSnapshot, const RegressionFixtureWindowSnapshot& final) {
        using Kind = RegressionFrameExpectation::Kind;
        // These two kinds are judged against the initial frame alone, so they work even when the
        // window's final screen is unknown, and no bounds are recorded for them.
        const bool relative = frame.kind == Kind::unchanged || frame.kind == Kind::changed;
        // The screen the window ends on: a window moved to another display is judged there.
        const std::optional<Rect> bounds =
            relative ? std::nullopt : RegressionOracle::usablePlacementBounds(final.screenID, finalSnapshot);
        const std::optional<Rect> expected = frame.expectedFrame(initial.frame, bounds);
        // Recorded before the verdict, so the result holds the numbers of passing frames as well
        // as failing ones. For changed, the recorded expected frame is the initial one, the frame
        // the window must have left.
        result_.frames.push_back({target, frame, bounds, expected, final.frame});
        if (!expected) {
            // Only a placement that needs bounds gets here: the final window has no screen id, or
            // the final snapshot lists no screen with that id.
            mismatch(base + ".frame", "screen geometry for " + frame.label(), "no matching screen");
        } else if (frame.kind == Kind::changed) {
            // For changed the test is turned round: ending within the tolerance of the initial
            // frame is the failure.
            if (!frameChanged(initial.frame, final.frame, tolerance_)) {
                mismatch(base + ".frame", "changed by more than " + regressionNumberText(tolerance_) + " points",
                         RegressionOracle::rectText(final.frame));
            }
        } else if (!framesMatch(*expected, final.frame, tolerance_)) {
            mismatch(base + ".frame", RegressionOracle::rectText(*expected), RegressionOracle::rectText(final.frame));
        }
    }

    // The event pointer leads into the final snapshot's recentEvents, so the list of these is
    // valid only while that snapshot is.
    struct ActivationEvent {
        FixtureIPCAppIdentity application;
        const RegressionFixtureEventSnapshot* event;
    };

    // Gathers the activations of the listed applications, sorts them by time and looks for the
    // order as a subsequence: further activations in between are allowed. An empty order asserts
    // nothing.
    void evaluateActivationOrder(const std::vector<FixtureIPCAppIdentity>& order) {
        if (order.empty()) return;
        std::vector<ActivationEvent> events;
        std::set<FixtureIPCAppIdentity> collected;
        for (const FixtureIPCAppIdentity application : order) {
            const auto* initial = initialSnapshot(application);
            if (initial == nullptr) throw RegressionOracleError(ErrorKind::missingInitialApplication, application, std::nullopt);
            // An application may be listed more than once, but its events are gathered once.
            // Otherwise each activation would appear twice and a single one could satisfy two
            // places in the order.
            if (!collected.insert(application).second) continue;
            const auto* final = finalSnapshot(application);
            // No mismatch is added here: without events from this application the search below
            // cannot complete the order, and it reports the failure.
            if (final == nullptr) continue;
            // Only what happened during the replay counts.
            for (const auto& event : final->recentEvents) {
                // The initial snapshot's generation is the cut: if it was 12, an activation
                // numbered 12 belongs to the setup and 13 is the first that counts.
                if (event.name == "app-became-active" && event.generation > initial->generation) {
                    events.push_back({application, &event});
                }
            }
        }
        // Events come from separate applications, so time decides first. Equal times fall back to
        // the generation and then to the application's name, which keeps the result the same
        // whatever order the applications were listed in.
        std::stable_sort(events.begin(), events.end(), [](const ActivationEvent& a, const ActivationEvent& b) {
            if (a.event->timestampNanoseconds != b.event->timestampNanoseconds) {
                return a.event->timestampNanoseconds < b.event->timestampNanoseconds;
            }
            if (a.event->generation != b.event->generation) return a.event->generation < b.event->generation;
            return rawValue(a.application) < rawValue(b.application);
        });
        // One forward pass is enough, because taking the earliest match leaves the most events for
        // the rest. For the order A, B the events A, A, B succeed: A matches the first, the second
        // is skipped, B matches the third. The events B, A fail, as nothing is left after A.
        std::size_t position = 0;
        bool found = true;
        for (const FixtureIPCAppIdentity application : order) {
            while (position < events.size() && events[position].application != application) ++position;
            if (position == events.size()) {
                found = false;
                break;
            }
            // A matched event is used up, so the order A, A needs two activations.
            ++position;
        }
        if (found) return;
        std::vector<std::string> expected;
        std::vector<std::string> actual;
        for (const auto application : order) expected.emplace_back(rawValue(application));
        for (const auto& event : events) actual.emplace_back(rawValue(event.application));
        mismatch("events.activationOrder", listText(expected), listText(actual));
    }

    // Starts from the initial windows, so a window opened during the case is not reported here.
    // Targets in asserted are skipped; the others must keep their screen, minimized and visible
    // state and frame. Key and main are not compared.
    void evaluatePreservedWindows(const std::set<RegressionWindowTarget>& asserted) {
        for (const RegressionFixtureSnapshot& initial : initial_) {
            const auto* final = finalSnapshot(initial.application);
            // An application without a final snapshot gets an empty index, so each of its windows
            // that is not asserted is reported as missing.
            const WindowIndex finalWindows = final ? windowsByID(*final) : WindowIndex{};
            for (const RegressionFixtureWindowSnapshot& window : initial.windows) {
                RegressionWindowTarget target{initial.application, window.id};
                if (asserted.contains(target)) continue;
                // The path is built before target is moved into the result on the next line.
                const std::string base = RegressionOracle::windowFieldPath(target);
                result_.preservedWindows.push_back(std::move(target));
                const auto* kept = find(finalWindows, window.id);
                if (kept == nullptr) {
                    mismatch(base, "present", "missing");
                    continue;
                }
                if (kept->screenID != window.screenID) {
                    mismatch(base + ".screenID", RegressionOracle::optionalText(window.screenID),
                             RegressionOracle::optionalText(kept->screenID));
                }
                if (kept->minimized != window.minimized) {
                    mismatch(base + ".minimized", boolText(window.minimized), boolText(kept->minimized));
                }
                if (kept->visible != window.visible) {
                    mismatch(base + ".visible", boolText(window.visible), boolText(kept->visible));
                }
                if (!framesMatch(window.frame, kept->frame, tolerance_)) {
                    mismatch(base + ".frame", RegressionOracle::rectText(window.frame), RegressionOracle::rectText(kept->frame));
                }
            }
        }
    }

    // Both vectors belong to the caller of evaluate; the indexes below point into them as well.
    const Snapshots& initial_;
    const Snapshots& final_;
    double tolerance_;
    SnapshotIndex initialIndex_;
    SnapshotIndex finalIndex_;
    RegressionOracleResult result_;
};

std::string errorDescription(RegressionOracleError::Kind kind) {
    switch (kind) {
        case ErrorKind::duplicateApplication: return "Two fixture snapshots describe the same application.";
        case ErrorKind::duplicateWindow: return "A fixture snapshot holds two windows with the same id.";
        case ErrorKind::missingInitialApplication: return "An expected application has no initial snapshot.";
        case ErrorKind::missingInitialWindow: return "A frame or screen assertion names a window the fixture did not prepare.";
        case ErrorKind::invalidFrameTolerance: return "The frame tolerance must be a finite number of at least zero.";
    }
    return "";
}

}  // namespace

// The message depends only on the kind. Which application or window was meant is carried beside
// it: application errors set the first, window errors set the target, and an invalid tolerance
// sets neither.
RegressionOracleError::RegressionOracleError(Kind kind, std::optional<FixtureIPCAppIdentity> application,
                                             std::optional<RegressionWindowTarget> target)
    : std::runtime_error(errorDescription(kind)), kind_(kind), application_(application), target_(std::move(target)) {}

RegressionOracleMismatch RegressionOracleMismatch::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<std::string>(value, "field"), decodeRequired<std::string>(value, "expected"),
            decodeRequired<std::string>(value, "actual")};
}

nlohmann::ordered_json RegressionOracleMismatch::encoded() const {
    return {{"field", field}, {"expected", expected}, {"actual", actual}};
}

// The target and the expectation must be present; each of the three rectangles may be absent and
// then stays empty.
RegressionFrameEvaluation RegressionFrameEvaluation::decode(const SettingsValue& value) {
    value.requireObject();
    RegressionFrameEvaluation evaluation;
    evaluation.target = decodeRequired<RegressionWindowTarget>(value, "target");
    evaluation.expectation = decodeRequired<RegressionFrameExpectation>(value, "expectation");
    if (const auto bounds = value.member("usablePlacementBounds")) evaluation.usablePlacementBounds = decodeCodedRect(*bounds);
    if (const auto expected = value.member("expectedFrame")) evaluation.expectedFrame = decodeCodedRect(*expected);
    if (const auto actual = value.member("actualFrame")) evaluation.actualFrame = decodeCodedRect(*actual);
    return evaluation;
}

// An empty rectangle is written as no key at all, which is the form decode reads back as empty. A
// frame whose screen was not found thus has neither bounds nor expected frame.
nlohmann::ordered_json RegressionFrameEvaluation::encoded() const {
    nlohmann::ordered_json object = {{"target", target.encoded()}, {"expectation", expectation.encoded()}};
    if (usablePlacementBounds) object["usablePlacementBounds"] = encodeCodedRect(*usablePlacementBounds);
    if (expectedFrame) object["expectedFrame"] = encodeCodedRect(*expectedFrame);
    if (actualFrame) object["actualFrame"] = encodeCodedRect(*actualFrame);
    return object;
}

RegressionOracleResult RegressionOracle::evaluate(const std::vector<RegressionFixtureSnapshot>& initialSnapshots,
                                                  const std::vector<RegressionFixtureSnapshot>& finalSnapshots,
                                                  const RegressionExpectations& expectations, double frameTolerance) {
    // The finite test is needed beside the sign test, because NaN < 0 is false. Zero is allowed
    // and asks for frames without any difference.
    if (!std::isfinite(frameTolerance) || frameTolerance < 0) {
        throw RegressionOracleError(ErrorKind::invalidFrameTolerance, std::nullopt, std::nullopt);
    }
    return Evaluation(initialSnapshots, finalSnapshots, frameTolerance).run(expectations);
}

// Gives the common start of a window's mismatch fields, in the shape
// "applications.<name>.windows.<id>"; callers add parts such as ".frame".
std::string RegressionOracle::windowFieldPath(const RegressionWindowTarget& target) {
    return applicationPrefix(target.application) + ".windows." + target.windowID;
}

std::optional<std::string> RegressionOracle::displayScreenID(std::int64_t n,
                                                             const RegressionFixtureWindowSnapshot& initialWindow,
                                                             const RegressionFixtureSnapshot& initialSnapshot) {
    const auto& screens = initialSnapshot.screens;
    // Numbers start at 1. Refusing lower ones also keeps the index computed below from turning
    // negative.
    if (n < 1 || screens.empty() || !initialWindow.screenID) return std::nullopt;
    const auto it = std::find_if(screens.begin(), screens.end(),
                                 [&](const RegressionFixtureScreenSnapshot& screen) { return screen.id == *initialWindow.screenID; });
    if (it == screens.end()) return std::nullopt;
    const auto count = static_cast<std::int64_t>(screens.size());
    const auto start = static_cast<std::int64_t>(it - screens.begin());
    // Display 1 is the window's own screen, and the count wraps at the end of the list. With three
    // screens and the window on the last, start is 2 and display 2 gives (2 + 1) % 3 = 0, the
    // first screen. Reducing n - 1 before the addition keeps a very large n from overflowing the
    // sum.
    return screens[static_cast<std::size_t>((start + (n - 1) % count) % count)].id;
}

std::optional<Rect> RegressionOracle::usablePlacementBounds(const std::optional<std::string>& screenID,
                                                            const RegressionFixtureSnapshot& snapshot) {
    if (!screenID) return std::nullopt;
    for (const auto& screen : snapshot.screens) {
        if (screen.id == *screenID) {
            // The layout engine's rectangle: the visible frame on every side.
            return screen.visibleFrame;
        }
    }
    return std::nullopt;
}

// A missing text is the bare word "nil", while a text that reads nil becomes Optional("nil"), so
// the two stay distinct in a mismatch. Quotes and backslashes inside the text are escaped so that
// its end stays clear.
std::string RegressionOracle::optionalText(const std::optional<std::string>& text) {
    if (!text) return "nil";
    std::string quoted = "Optional(\"";
    for (const char c : *text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\")";
}

// Uses the number form of frame labels, so whole values show a point: "x=0.0, y=25.0, width=800.0,
// height=600.0".
std::string RegressionOracle::rectText(const Rect& rect) {
    return fmt::format("x={}, y={}, width={}, height={}", regressionNumberText(rect.minX()), regressionNumberText(rect.minY()),
                       regressionNumberText(rect.width()), regressionNumberText(rect.height()));
}

}  // namespace torvane
