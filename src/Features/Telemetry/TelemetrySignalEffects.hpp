#pragma once

#include <string_view>
#include <vector>

#include "Features/Telemetry/TelemetryEffect.hpp"
#include "Settings/Telemetry/TelemetrySignal.hpp"

namespace torvane {

// What a signal does in analytics: daily counter increments, events (some of them once-only
// milestones) and settings context updates, in the order the client applies them. Empty for a
// signal with no analytics meaning, which is then never handed to the client. Pure.
std::vector<TelemetryEffect> effects(const TelemetrySignal& signal);
std::vector<TelemetryEffect> effects(std::string_view name, const TelemetryParameters& parameters);

}  // namespace torvane
