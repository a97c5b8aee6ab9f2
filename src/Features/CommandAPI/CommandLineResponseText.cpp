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

void appendApps(std::string& text, const std::vector<TorvaneAppPayload>& apps) {
    for (const auto& app : apps) {
        text += "  " + app.name;
        if (app.bundleIdentifier) text += " (" + *app.bundleIdentifier + ")";
        if (app.key) text += "  " + *app.key;
        std::string state = app.configured ? "configured" : "";
        if (app.running) state += state.empty() ? "running" : ", running";
        if (!state.empty()) text += "  [" + state + "]";
        text += '\n';
    }
}

void appendFinder(std::string& text, const std::vector<TorvaneFinderDestinationPayload>& destinations) {
    for (const auto& destination : destinations) {
        text += fmt::format("  {}  {}", destination.name, destination.path);
        if (destination.key) text += "  " + *destination.key;
        if (!destination.available) text += "  [unavailable]";
        text += fmt::format("  id {}\n", destination.id);
    }
}

void appendProfiles(std::string& text, const std::vector<TorvaneProfilePayload>& profiles) {
    for (const auto& profile : profiles) {
        text += fmt::format("{} {}  id {}  {} shortcuts\n", profile.active ? "*" : " ", profile.name, profile.id,
                            profile.configuredAppCount);
    }
}

void appendRegression(std::string& text, const TorvaneRegressionPayload& regression) {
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
        text += fmt::format("Run {}: {}, {} of {} cases\n", report.id, rawValue(report.outcome), report.results.size(),
                            report.totalCaseCount);
        for (const auto& result : report.results) {
            text += fmt::format("  {} {}  {} ms  {}\n", result.passed ? "pass" : "FAIL", result.caseID,
                                result.durationMilliseconds, result.message);
        }
    }
    if (regression.isRunning) text += fmt::format("Running: {}\n", *regression.isRunning ? "yes" : "no");
}

void appendWorkspaces(std::string& text, const std::vector<TorvaneWorkspacePayload>& workspaces) {
    for (const auto& workspace : workspaces) {
        text += fmt::format("  {}  display {}", workspace.id, workspace.display);
        if (workspace.space) text += fmt::format(", Space {}", *workspace.space);
        text += fmt::format("  {} region{}{}\n", workspace.regionCount, workspace.regionCount == 1 ? "" : "s",
                            workspace.established ? "" : "  [being built]");
        for (const auto& member : workspace.members) {
            text += fmt::format("    {}: {}{}\n", member.app, member.window, member.available ? "" : "  [unavailable]");
        }
    }
}

}  // namespace

std::string commandLineResponseText(const TorvaneCommandResponse& response) {
    std::string text = response.ok ? response.message : fmt::format("{} ({})", response.message, response.code);
    text += '\n';
    if (response.status) appendStatus(text, *response.status);
    if (response.apps) appendApps(text, *response.apps);
    if (response.finder) appendFinder(text, *response.finder);
    if (response.profiles) appendProfiles(text, *response.profiles);
    if (response.regression) appendRegression(text, *response.regression);
    if (response.workspaces) appendWorkspaces(text, *response.workspaces);
    return text;
}

}  // namespace torvane
