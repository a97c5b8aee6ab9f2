/*
 * Derives the whole set of loggers from one base logger, changing only the category.
 */
#include "Features/Telemetry/AppLoggers.hpp"

namespace torvane {

AppLoggers AppLoggers::make(const Logger& base) {
    return AppLoggers{
        .app = base.withCategory("App"),
        .hotkeys = base.withCategory("Hotkeys"),
        .accessibility = base.withCategory("Accessibility"),
        .switching = base.withCategory("Switching"),
        .spaceDiagnostics = base.withCategory("SpaceDiagnostics"),
        .telemetry = base.withCategory("Telemetry"),
    };
}

AppLoggers AppLoggers::make(std::shared_ptr<LogStore> store, const Clock& clock, bool echoToStandardError) {
    return make(Logger("App", std::move(store), clock, echoToStandardError));
}

}  // namespace torvane
