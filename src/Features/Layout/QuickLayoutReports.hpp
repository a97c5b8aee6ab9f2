#pragma once

#include <functional>
#include <string>

#include "Features/Layout/QuickLayoutSwitching.hpp"
#include "Settings/Telemetry/TelemetrySignalSink.hpp"

namespace torvane {

// Where Quick Layout's outcomes go: the switching hub's activity and one-line summary, and the
// telemetry signals. Until switching is attached, activities and summaries go nowhere.
class QuickLayoutReports {
public:
    QuickLayoutReports(std::function<QuickLayoutSwitching*()> switching, TelemetrySignalSink telemetry)
        : switching_(std::move(switching)), telemetry_(std::move(telemetry)) {}

    void publish(AppSwitchCoordinatorActivity::Kind kind);
    void setSummary(std::string summary);
    void record(std::string name, TelemetryParameters parameters);
    // "layout.quick.cancelled" for a session that ended unapplied.
    void recordCancelled();
    // The overlay's screen view, as it is revealed.
    void recordOverlayScreenView();

private:
    std::function<QuickLayoutSwitching*()> switching_;
    TelemetrySignalSink telemetry_;
};

}  // namespace torvane
