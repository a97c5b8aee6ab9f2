#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace torvane::os {
class ProcessInfo;
}

namespace torvane {

// Reads one environment variable anew; absent when unset.
using EnvironmentReader = std::function<std::optional<std::string>(std::string_view name)>;

// True when the process renders interface previews or playgrounds: "XCODE_RUNNING_FOR_PREVIEWS"
// or "XCODE_RUNNING_FOR_PLAYGROUNDS" equals "1".
bool isRunningForPreviews(const EnvironmentReader& environmentValue);
bool isRunningForPreviews(const os::ProcessInfo& processInfo);

// False in preview processes and under the test runner ("XCTestConfigurationFilePath" is set,
// whatever its value, also empty); nothing is sent to analytics from such a process. Reads the
// environment on every call.
bool isTelemetryAllowedInProcess(const os::ProcessInfo& processInfo);

}  // namespace torvane
