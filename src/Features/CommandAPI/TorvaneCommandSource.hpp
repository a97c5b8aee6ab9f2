#pragma once

#include <cstdint>
#include <string_view>

#include "Features/Switching/AppSwitchRequest.hpp"

namespace torvane {

// Where a routed request came from: the command socket (and so the command-line tool) or a URL
// action. It names the source in telemetry and tells the switch how it was asked.
enum class TorvaneCommandSource : std::uint8_t { commandLine, urlAction };

// "cli" or "url", the telemetry text.
constexpr std::string_view rawValue(TorvaneCommandSource source) {
    return source == TorvaneCommandSource::commandLine ? "cli" : "url";
}

constexpr AppSwitchSource appSwitchSource(TorvaneCommandSource source) {
    return source == TorvaneCommandSource::commandLine ? AppSwitchSource::commandLine : AppSwitchSource::urlAction;
}

}  // namespace torvane
