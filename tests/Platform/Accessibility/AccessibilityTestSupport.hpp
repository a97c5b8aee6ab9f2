#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Features/Telemetry/AppLoggers.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "Settings/Telemetry/TelemetrySignalSink.hpp"

namespace torvane::testing {

// The program's loggers writing to memory, with the messages of one category at hand.
struct LogCapture {
    explicit LogCapture(const Clock& clock) : loggers(AppLoggers::make(store, clock)) {}

    std::vector<std::string> messages(const std::string& category) const {
        std::vector<std::string> result;
        for (const auto& entry : store->allEntries()) {
            if (entry.category == category) result.push_back(entry.message);
        }
        return result;
    }
    std::vector<std::string> accessibility() const { return messages("Accessibility"); }
    std::vector<std::string> spaceDiagnostics() const { return messages("SpaceDiagnostics"); }
    // The lines of a category that start with `prefix`.
    std::vector<std::string> withPrefix(const std::string& category, const std::string& prefix) const {
        std::vector<std::string> result;
        for (const auto& message : messages(category)) {
            if (message.starts_with(prefix)) result.push_back(message);
        }
        return result;
    }

    std::shared_ptr<MemoryLogStore> store = std::make_shared<MemoryLogStore>();
    AppLoggers loggers;
};

// Every signal a service records, also those that never leave the process.
struct SignalCapture {
    TelemetrySignalSink sink() {
        return [this](TelemetrySignal signal) { signals.push_back(std::move(signal)); };
    }
    std::vector<TelemetrySignal> named(const std::string& name) const {
        std::vector<TelemetrySignal> result;
        for (const auto& signal : signals) {
            if (signal.name == name) result.push_back(signal);
        }
        return result;
    }

    std::vector<TelemetrySignal> signals;
};

}  // namespace torvane::testing
