#pragma once

#include <memory>

#include "Foundation/Logger.hpp"

namespace torvane {

// The program's loggers, one per category, all of the subsystem "dev.brandvik.Torvane". Built
// once by the composition root and handed to the services by category.
struct AppLoggers {
    Logger app;               // "App"
    Logger hotkeys;           // "Hotkeys"
    Logger accessibility;     // "Accessibility"
    Logger switching;         // "Switching"
    Logger spaceDiagnostics;  // "SpaceDiagnostics"
    Logger telemetry;         // "Telemetry"

    // All six share the store, time source and echo setting of `base`; its category is ignored.
    static AppLoggers make(const Logger& base);
    // `clock` must outlive the loggers.
    static AppLoggers make(std::shared_ptr<LogStore> store, const Clock& clock, bool echoToStandardError = false);
};

}  // namespace torvane
