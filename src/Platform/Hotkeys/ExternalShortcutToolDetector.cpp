/*
 * Checks each known tool against the running and the installed apps and publishes those found
 * through an observable list. `refresh` does all the work; the getter and the observers only see
 * its last result.
 */
#include "Platform/Hotkeys/ExternalShortcutToolDetector.hpp"

#include <algorithm>

namespace torvane {

ExternalShortcutToolDetector::ExternalShortcutToolDetector(ApplicationProvider& applicationProvider)
    : applicationProvider_(applicationProvider) {}

Subscription ExternalShortcutToolDetector::observeDetectedTools(
    std::function<void(const std::vector<DetectedShortcutTool>&)> handler) {
    return detectedTools_.subscribe(std::move(handler));
}

void ExternalShortcutToolDetector::refresh() {
    const auto& applications = applicationProvider_.applicationProvider();
    // Both lists are read once, before the loop, so that all tools are judged against the same
    // apps.
    const auto running = applications.runningApplications();
    const auto installed = applications.installedApplications();

    std::vector<DetectedShortcutTool> detected;
    for (const auto& tool : knownExternalShortcutTools()) {
        const bool isRunning = std::ranges::any_of(
            *running, [&](const RunningAppSnapshot& app) { return tool.matches(app.bundleIdentifier, app.localizedName); });
        const bool isInstalled = std::ranges::any_of(installed, [&](const InstalledAppSnapshot& app) {
            return tool.matches(app.bundleIdentifier, app.localizedName);
        });
        // A tool found in neither list gets no entry, so an entry has at least one evidence text.
        if (!isRunning && !isInstalled) continue;
        DetectedShortcutTool found{tool, isRunning, isInstalled, {}};
        if (isRunning) found.evidence.emplace_back("running");
        if (isInstalled) found.evidence.emplace_back("installed");
        detected.push_back(std::move(found));
    }
    // Replaces the earlier result as a whole, also with an empty list, so tools that have gone
    // disappear.
    detectedTools_.set(std::move(detected));
}

}  // namespace torvane
