#pragma once

#include <optional>
#include <string_view>

namespace torvane {

// How a window is brought forward: precise focus through the private window-server calls first
// (falling back to standard activation), or standard activation only.
enum class WindowFocusMode { precisePreferred, standardActivationOnly };

// "precisePreferred", "standardActivationOnly": the text of logs and telemetry.
std::string_view rawValue(WindowFocusMode mode);
std::optional<WindowFocusMode> windowFocusModeFromRawValue(std::string_view text);

}  // namespace torvane
