#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>

#include "Features/Telemetry/TelemetryDailyMetric.hpp"
#include "Settings/Telemetry/TelemetryValue.hpp"

namespace torvane {

// What one signal asks the analytics client to do.
class TelemetryEffect {
public:
    // Add `by` to a counter of the current day.
    struct Increment {
        TelemetryDailyMetric metric;
        std::int64_t by;
        bool operator==(const Increment&) const = default;
    };
    // Capture an analytics event; with a once key it is a milestone, sent at most once per
    // installation under that key.
    struct Event {
        std::string name;
        TelemetryParameters properties;
        std::optional<std::string> onceKey;
        bool operator==(const Event&) const = default;
    };
    // Set one property of the settings context that accompanies events.
    struct Context {
        std::string name;
        TelemetryValue value;
        bool operator==(const Context&) const = default;
    };

    static TelemetryEffect increment(TelemetryDailyMetric metric, std::int64_t by = 1) {
        return TelemetryEffect(Increment{metric, by});
    }
    static TelemetryEffect event(std::string name, TelemetryParameters properties = {},
                                 std::optional<std::string> onceKey = std::nullopt) {
        return TelemetryEffect(Event{std::move(name), std::move(properties), std::move(onceKey)});
    }
    static TelemetryEffect milestone(std::string name) {
        std::string onceKey = name;
        return TelemetryEffect(Event{std::move(name), {}, std::move(onceKey)});
    }
    static TelemetryEffect context(std::string name, TelemetryValue value) {
        return TelemetryEffect(Context{std::move(name), std::move(value)});
    }

    const std::variant<Increment, Event, Context>& payload() const { return payload_; }
    const Increment* asIncrement() const { return std::get_if<Increment>(&payload_); }
    const Event* asEvent() const { return std::get_if<Event>(&payload_); }
    const Context* asContext() const { return std::get_if<Context>(&payload_); }

    std::size_t hashValue() const;

    bool operator==(const TelemetryEffect&) const = default;

private:
    template <typename Payload>
    explicit TelemetryEffect(Payload payload) : payload_(std::move(payload)) {}

    std::variant<Increment, Event, Context> payload_;
};

void PrintTo(const TelemetryEffect& effect, std::ostream* stream);

}  // namespace torvane

template <>
struct std::hash<torvane::TelemetryEffect> {
    std::size_t operator()(const torvane::TelemetryEffect& effect) const { return effect.hashValue(); }
};
