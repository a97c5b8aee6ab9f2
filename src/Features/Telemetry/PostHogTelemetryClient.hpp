#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "Features/Telemetry/AnalyticsClient.hpp"
#include "Features/Telemetry/PostHogTelemetryEnvironment.hpp"
#include "Features/Telemetry/PostHogTelemetrySink.hpp"
#include "Features/Telemetry/PostHogTelemetryStore.hpp"
#include "Features/Telemetry/TelemetryCalendar.hpp"
#include "Foundation/Logger.hpp"

namespace torvane {

class Clock;
class MainExecutor;
class WorkQueue;

// Where product signals become analytics: counts each day's usage, sends the allowed events and
// the once-only milestones through the sink, and sends each finished day as one "usage_daily"
// summary shortly after the next local midnight. Nothing is counted, stored or sent while the
// user has telemetry off, and turning it off deletes the day's usage.
//
// Its operations run one at a time: the record path calls it from its serial queue, and the
// midnight rollover, timed on the clock, comes back through that same queue. A lock still
// guards the state, so a stray call from elsewhere cannot interleave.
//
// The day's usage is kept in the user defaults (`PostHogTelemetryStore`). Days are compared by their
// calendar date in the current time zone (`TelemetryCalendar`, ICU), taken at the stored day's
// midday, so a change of zone neither splits nor misnames a day; a finished day goes out five
// seconds after the next local midnight, on a timer made on the main executor. Opting out stops a
// record half-way rather than storing it again.
class PostHogTelemetryClient final : public AnalyticsClient, public std::enable_shared_from_this<PostHogTelemetryClient> {
public:
    struct Dependencies {
        PostHogTelemetryEnvironment environment;
        PostHogTelemetryStore store;
        PostHogTelemetrySink sink;
        TelemetryCalendar calendar;
        // Wall time, and the rollover's timer (made on the main executor, where timers live).
        Clock& clock;
        MainExecutor& mainExecutor;
        // The serial queue the record path calls from; the rollover runs there too.
        WorkQueue& queue;
        std::function<bool()> isTelemetryEnabled;
        Logger logger;  // "Telemetry"
    };

    static std::shared_ptr<PostHogTelemetryClient> make(Dependencies dependencies);

    void record(const std::string& name, const TelemetryParameters& parameters) override;
    void updateSettingsSnapshot(const TelemetryParameters& properties) override;
    void setTelemetryEnabled(bool enabled) override;
    void appLaunched(const TelemetryParameters& parameters) override;
    void rollOverDailyUsageIfNeeded(WallTime now);

    bool isConfigured() const;
    bool isCapturing() const;
    bool hasPendingRollover() const;

    explicit PostHogTelemetryClient(Dependencies dependencies);

private:
    // Every helper below expects the lock held.
    bool applyEnabled(bool enabled);
    void configureIfNeeded(bool enabled);
    bool passesGate();
    // False when the switch turned out to be off: the caller then stops as well.
    bool rollOverLocked(WallTime now);
    void capture(PostHogTelemetryEvent event);
    void scheduleDailyRollover(WallTime after);
    void cancelRollover();
    void rolloverFired(std::uint64_t generation);

    Dependencies dependencies_;
    mutable std::mutex mutex_;
    bool isConfigured_ = false;
    bool isCapturing_ = false;
    bool didLogMissingConfiguration_ = false;
    std::optional<TelemetrySessionContext> currentContext_;
    // The day key of the day this launch has already counted itself active in.
    std::optional<std::string> activitySessionDay_;
    // A pending rollover is one generation; cancelling moves to the next, so a timer that fires
    // after its cancellation finds itself outdated and does nothing.
    bool rolloverArmed_ = false;
    std::uint64_t rolloverGeneration_ = 0;
};

}  // namespace torvane
