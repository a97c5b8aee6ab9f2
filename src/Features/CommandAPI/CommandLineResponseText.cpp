/*
 * Renders a command response as plain text for a terminal. The entry point at the end writes the
 * message line first, then hands one growing string by reference to a helper for each payload the
 * response holds, in a fixed order. The helpers return nothing and read nothing back from the
 * string. They end every line they write with a line break, so blocks can follow each other
 * without separators. Absent optional fields are left out or shown as a word such as "none".
 */
#include "Features/CommandAPI/CommandLineResponseText.hpp"

#include <fmt/format.h>

namespace torvane {
namespace {

void appendStatus(std::string& text, const TorvaneStatusPayload& status) {
    text += fmt::format("App: {}\n", status.appName);
    text += fmt::format("Bundle identifier: {}\n", status.bundleIdentifier);
    text += fmt::format("Version: {} ({})\n", status.version, status.build);
    text += fmt::format("Accessibility: {}\n", status.accessibility);
    text += fmt::format("Configured apps: {}\n", status.configuredAppCount);
    text += fmt::format("Active profile: {}\n", status.activeProfileName);
    text += fmt::format("Socket: {}\n", status.socketPath);
}

// Optional parts are appended in a fixed order, so an entry with everything reads "  Editor
// (org.example.editor)  e  [configured, running]" and one with nothing but a name reads "
// Editor".
void appendApps(std::string& text, const std::vector<TorvaneAppPayload>& apps) {
    for (const auto& app : apps) {
        text += "  " + app.name;
        if (app.bundleIdentifier) text += " (" + *app.bundleIdentifier + ")";
        if (app.key) text += "  " + *app.key;
        // The state is collected apart from the line so that the brackets can be dropped when the
        // app is neither configured nor running.
        std::string state = app.configured ? "configured" : "";
        // The comma is needed only after "configured": the result is "running" or "configured,
        // running".
        if (app.running) state += state.empty() ? "running" : ", running";
        if (!state.empty()) text += "  [" + state + "]";
        text += '\n';
    }
}

void appendFinder(std::string& text, const std::vector<TorvaneFinderDestinationPayload>& destinations) {
    for (const auto& destination : destinations) {
        // Names and paths go in as arguments, never as the format string, so braces inside them
        // are printed as they are.
        text += fmt::format("  {}  {}", destination.name, destination.path);
        if (destination.key) text += "  " + *destination.key;
        if (!destination.available) text += "  [unavailable]";
        // The id closes the line and carries its line break, so the optional key and the mark
        // above must be appended before it.
        text += fmt::format("  id {}\n", destination.id);
    }
}

void appendProfiles(std::string& text, const std::vector<TorvaneProfilePayload>& profiles) {
    for (const auto& profile : profiles) {
        // An inactive profile gets a space where the active one gets "*", which keeps the names in
        // one column.
        text += fmt::format("{} {}  id {}  {} shortcuts\n", profile.active ? "*" : " ", profile.name, profile.id,
                            profile.configuredAppCount);
    }
}

std::string rectText(const std::optional<TorvaneRegressionRectPayload>& rect) {
    // A frame may lack either side; "none" keeps the comparison readable, as in "expected none;
    // got x 0 y 0 width 800 height 600".
    if (!rect) return "none";
    return fmt::format("x {} y {} width {} height {}", rect->x, rect->y, rect->width, rect->height);
}

// What the oracle looked at: its mismatches, each judged frame, and the fixtures' events during the
// case, indented under the result.
void appendEvidence(std::string& text, const TorvaneRegressionEvidencePayload& evidence) {
    for (const auto& mismatch : evidence.mismatches) {
        text += fmt::format("      {}: expected {}, got {}\n", mismatch.field, mismatch.expected, mismatch.actual);
    }
    for (const auto& frame : evidence.frames) {
        text += fmt::format("      frame {}/{} {}: expected {}; got {}\n", frame.target.application, frame.target.windowID,
                            frame.expectation, rectText(frame.expectedFrame), rectText(frame.actualFrame));
    }
    for (const auto& window : evidence.preservedWindows) {
        text += fmt::format("      kept unchanged: {}/{}\n", window.application, window.windowID);
    }
    for (const auto& snapshot : evidence.finalSnapshots) {
        // Each event brings its own leading space, giving for example " moved(12) closed". The
        // format below therefore has no space after its last colon, and the fallback is written "
        // none" with one.
        std::string events;
        for (const auto& event : snapshot.recentEvents) {
            events += " " + event.name + (event.windowID ? "(" + *event.windowID + ")" : "");
        }
        text += fmt::format("      {} at the end: {}, key window {}; events during the case:{}\n", snapshot.application,
                            snapshot.active ? "active" : "inactive", snapshot.keyWindowID.value_or("none"),
                            events.empty() ? " none" : events);
    }
}

// Categories, cases, report and running flag are tested independently, so a response may fill one
// of them or several and each prints its own lines.
void appendRegression(std::string& text, const TorvaneRegressionPayload& regression, bool fullEvidence) {
    if (regression.categories) {
        for (const auto& category : *regression.categories) text += fmt::format("  {}  {}\n", category.id, category.name);
    }
    if (regression.cases) {
        for (const auto& regressionCase : *regression.cases) {
            text += fmt::format("  {}  {}  ({})\n", regressionCase.id, regressionCase.name, regressionCase.categoryID);
        }
    }
    if (regression.report) {
        const auto& report = *regression.report;
        // The first number counts the results in the report, not the passes: three results out of
        // ten planned cases read "3 of 10 cases" even if one of the three failed.
        text += fmt::format("Run {}: {}, {} of {} cases\n", report.id, rawValue(report.outcome), report.results.size(),
                            report.totalCaseCount);
        for (const auto& result : report.results) {
            text += fmt::format("  {} {}  {} ms  {}\n", result.passed ? "pass" : "FAIL", result.caseID,
                                result.durationMilliseconds, result.message);
            // Evidence needs both the caller's request and a result that carries some; a result
            // without it prints just its own line.
            if (fullEvidence && result.evidence) appendEvidence(text, *result.evidence);
        }
    }
    // The test asks whether the flag is present and the dereference reads its value, so a present
    // false prints "Running: no" while an absent flag prints nothing.
    if (regression.isRunning) text += fmt::format("Running: {}\n", *regression.isRunning ? "yes" : "no");
}

void appendWorkspaces(std::string& text, const std::vector<TorvaneWorkspacePayload>& workspaces) {
    for (const auto& workspace : workspaces) {
        text += fmt::format("  {}  display {}", workspace.id, workspace.display);
        if (workspace.space) text += fmt::format(", Space {}", *workspace.space);
        // Ends the line begun above, after the optional Space. The plural "s" is dropped for
        // exactly one region: "0 regions", "1 region", "2 regions".
        text += fmt::format("  {} region{}{}\n", workspace.regionCount, workspace.regionCount == 1 ? "" : "s",
                            workspace.established ? "" : "  [being built]");
        for (const auto& member : workspace.members) {
            text += fmt::format("    {}: {}{}\n", member.app, member.window, member.available ? "" : "  [unavailable]");
        }
    }
}

}  // namespace

std::string commandLineResponseText(const TorvaneCommandResponse& response, bool fullEvidence) {
    // The code is shown for a refusal only, in parentheses after the message, because success
    // needs no code for a person to read.
    std::string text = response.ok ? response.message : fmt::format("{} ({})", response.message, response.code);
    text += '\n';
    // These are separate tests rather than a chain, so every payload present is printed, in this
    // order.
    if (response.status) appendStatus(text, *response.status);
    if (response.apps) appendApps(text, *response.apps);
    if (response.finder) appendFinder(text, *response.finder);
    if (response.profiles) appendProfiles(text, *response.profiles);
    if (response.regression) appendRegression(text, *response.regression, fullEvidence);
    if (response.workspaces) appendWorkspaces(text, *response.workspaces);
    return text;
}

}  // namespace torvane
