/*
 * Decides from environment variables whether this process may record telemetry, with the preview
 * check made before the test-runner check.
 */
#include "Settings/Telemetry/TelemetryProcessGate.hpp"

#include "OS/ProcessInfo.hpp"

namespace torvane {

bool isRunningForPreviews(const EnvironmentReader& environmentValue) {
    // An unset variable yields an empty optional, which never equals "1", so absence needs no
    // separate test.
    return environmentValue("XCODE_RUNNING_FOR_PREVIEWS") == "1" ||
           environmentValue("XCODE_RUNNING_FOR_PLAYGROUNDS") == "1";
}

bool isRunningForPreviews(const os::ProcessInfo& processInfo) {
    return isRunningForPreviews(
        [&processInfo](std::string_view name) { return processInfo.environmentValue(name); });
}

bool isTelemetryAllowedInProcess(const os::ProcessInfo& processInfo) {
    if (isRunningForPreviews(processInfo)) return false;
    return !processInfo.environmentValue("XCTestConfigurationFilePath").has_value();
}

}  // namespace torvane
