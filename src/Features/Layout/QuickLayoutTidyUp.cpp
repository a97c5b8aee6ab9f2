/*
 * Turns the windows of one display into a plan of frame changes and then applies the plan window
 * by window. The checks that can end a run early come first: permission, an enabled rule, a
 * display with a layout context and, after planning, a plan that is not empty. The rules share one
 * set of claimed window ids, so an earlier rule takes a window away from a later one. Applying
 * reads the frame, evaluates the maximize record, moves the window and then settles its workspace
 * membership, in that order. Each way out goes through one local reporter.
 */
#include <map>
#include <set>

#include "Features/Layout/QuickLayoutTidyUp.hpp"

#include <fmt/format.h>
#include "Features/Layout/TidyUpEdgeRules.hpp"
#include "Features/Layout/TidyUpGeometry.hpp"
#include "Features/Layout/WindowPlacementGeometry.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {
namespace {

// Filled by position at the calls, so the order of the fields matters. The count stays 0 unless a
// call gives one, which only the successful outcome does.
struct TidyUpReport {
    std::string message;
    std::string symbol;
    std::string result;
    int changedWindowCount = 0;
};

std::string described(const std::optional<Rect>& frame) {
    return frame ? placementLogDescription(*frame) : std::string("unavailable");
}

}  // namespace

// A window without bounds is left out, as nothing tells where it stands. Any overlap with the
// screen is enough, so a window across two displays belongs to both.
std::vector<SelectedWindow> QuickLayoutTidyUp::windowsOn(const os::Screen& screen) {
    std::vector<SelectedWindow> windows;
    for (const auto& app : services_.runningApps()) {
        for (auto& window : services_.windowProvider.windows(app, false, false)) {
            if (window.bounds && window.bounds->intersects(screen.frame)) windows.push_back(SelectedWindow{window, app});
        }
    }
    return windows;
}

void QuickLayoutTidyUp::run(Rect noticeFrame) {
    const auto report = [&](TidyUpReport outcome) {
        services_.panel.hide(LayoutPlacementOverlayDismissal::fade);
        services_.panel.showNotice(outcome.message, outcome.symbol, false, noticeFrame);
        services_.setSummary(outcome.message);
        if (services_.telemetry) {
            services_.telemetry(TelemetrySignal{
                "layout.tidyUp",
                {{"result", TelemetryValue(outcome.result)},
                 {"changedWindowCount", TelemetryValue(static_cast<std::int64_t>(outcome.changedWindowCount))}}});
        }
    };
    // Tested before the rules, so a missing permission is reported even when no rule is enabled.
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) {
        report({localized("Tidy Up needs Accessibility permission"), "hand.raised", "missingAccessibility"});
        return;
    }
    const AppSettings& settings = services_.settings();
    const TidyUpSettings rules = settings.tidyUp;
    if (!rules.hasEnabledRule()) {
        report({localized("No Tidy Up actions enabled"), "switch.2", "disabled"});
        return;
    }
    std::optional<os::Screen> screen;
    const Point pointer = services_.screens.pointerLocation();
    for (const auto& candidate : services_.screens.screens()) {
        // The first screen holding the pointer wins. If none does, `screen` stays empty and the
        // run ends as "noDisplay", as it also does when the engine gives no context.
        if (candidate.frame.contains(pointer)) {
            screen = candidate;
            break;
        }
    }
    const auto context = screen ? services_.layoutEngine.layoutContext(screen, settings.windowLayoutGap) : std::nullopt;
    if (!context) {
        report({localized("No display available for Tidy Up"), "display.trianglebadge.exclamationmark", "noDisplay"});
        return;
    }
    const std::vector<SelectedWindow> windows = windowsOn(*screen);
    const Rect& screenFrame = screen->frame;

    // `claimed` decides who gets a window, `plan` keeps the accepted frames in the order they are
    // applied, and `ruleOf` serves the log line.
    std::set<Uuid> claimed;
    std::map<Uuid, TidyUpRule> ruleOf;
    std::vector<TidyUpCandidate> plan;
    const auto accept = [&](TidyUpRule rule, const std::vector<TidyUpCandidate>& candidates) {
        for (const auto& candidate : candidates) {
            // The insert fails for an id already present, so the first frame proposed for a window
            // stands. If the maximize candidates took window A, a common layout frame for A is
            // dropped here, although both come from the same rule.
            if (!claimed.insert(candidate.target.id()).second) continue;
            ruleOf[candidate.target.id()] = rule;
            plan.push_back(candidate);
        }
    };
    // `claimed` is captured by reference and read at each call, so the split gap pass already
    // knows the windows that the tiny overlap pass took.
    const auto edgeAlignment = [&](TidyUpEdgeAlignmentMode mode) {
        return tidyUpEdgeAlignmentCandidates(tidyUpFramedWindows(windows, claimed, screenFrame), *context, mode);
    };
    // The fixed order of the rules, which is not the order of their switches.
    if (rules.commonLayouts) {
        accept(TidyUpRule::commonLayouts, tidyUpMaximizeCandidates(windows, screenFrame, *context));
        accept(TidyUpRule::commonLayouts, tidyUpCommonLayoutCandidates(windows, screenFrame, *context));
    }
    if (rules.oversizedWindows) accept(TidyUpRule::oversizedWindows, tidyUpOversizedCandidates(windows, screenFrame, *context));
    if (rules.offscreenWindows) accept(TidyUpRule::offscreenWindows, tidyUpOffscreenCandidates(windows, screenFrame, *context));
    if (rules.tinyOverlaps) accept(TidyUpRule::tinyOverlaps, edgeAlignment(TidyUpEdgeAlignmentMode::tinyOverlaps));
    if (rules.splitGaps) accept(TidyUpRule::splitGaps, edgeAlignment(TidyUpEdgeAlignmentMode::splitGaps));
    if (rules.nearbyEdges) {
        const std::set<Uuid> excluded = claimed;
        accept(TidyUpRule::nearbyEdges, tidyUpNearbyEdgeCandidates(windows, *context, excluded, screenFrame));
    }
    if (rules.outerScreenGaps) {
        accept(TidyUpRule::outerScreenGaps, tidyUpOuterScreenGapCandidates(windows, screenFrame, *context));
    }
    if (plan.empty()) {
        report({localized("Nothing to tidy"), "minus.circle", "empty"});
        return;
    }

    int changed = 0;
    for (const auto& candidate : plan) {
        const SelectedWindow& window = candidate.target;
        // The bounds from the window list stand in for a frame that cannot be read. If both are
        // missing, there is no evaluation and the membership stays untouched.
        auto before = services_.windowProvider.currentFrame(window.window);
        if (!before) before = window.window.bounds;
        // Taken before the move: a maximize record that no longer holds is dropped here.
        std::optional<WindowMaximizeRestoreEvaluation> evaluation;
        if (before) evaluation = services_.maximizeRestoreStore.evaluate(window, *context, *before);
        const auto result = services_.placementCoordinator.apply(window, candidate.command, *context);
        const std::string status = isPlaced(result.status) ? std::string(rawValue(result.status)) : std::string("rejected");
        services_.accessibilityLog.info(fmt::format(
            "Tidy Up placement rule={} windowID={} status={} before={} requested={} observed={}",
            rawValue(ruleOf.at(window.id())),
            window.window.cgWindowID ? std::to_string(*window.window.cgWindowID) : std::string("unavailable"), status,
            described(before), placementLogDescription(result.requested), described(result.observed)));
        // Counts placed results, not measured movement. One placed window out of three planned is
        // enough for the run to be reported as applied, with a count of 1.
        if (isPlaced(result.status)) ++changed;
        // A maximized member keeps its workspace only while Tidy Up leaves it where it stands.
        if (evaluation && evaluation->origin.workspace) {
            using Kind = WindowMaximizeRestoreEvaluation::Kind;
            // From x = 100, an observed x of 100.5 is no move and 103 is one. Without an observed
            // frame the window is taken as not moved.
            const bool moved = before && result.observed && !before->isApproximatelyEqual(*result.observed, 1);
            // An invalidated record costs the membership even if the window stayed put; a
            // restorable one, or one whose context changed, costs it only after a real move.
            if (evaluation->kind == Kind::invalidated ||
                (moved && (evaluation->kind == Kind::restorable || evaluation->kind == Kind::contextChanged))) {
                services_.workspaces().removeMembershipAfterRestoreInvalidation(*evaluation->origin.workspace);
            }
        }
    }
    if (changed == 0) {
        report({localized("Windows could not fit the tidy layout"), "exclamationmark.triangle.fill", "failed"});
        return;
    }
    // One key per plural form: the string tables map whole texts, so a language's singular is a
    // text of its own.
    const auto format = changed == 1 ? "Tidied %@ window" : "Tidied %@ windows";
    report({localizedFormat(format, {std::to_string(changed)}), "hyper.key", "applied", changed});
}

}  // namespace torvane
