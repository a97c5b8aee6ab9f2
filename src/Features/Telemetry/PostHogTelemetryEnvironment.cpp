/*
 * Collects the facts that stay the same for a run (project key, host, version, system and variant)
 * into one environment value. `live` reads them from the build configuration, the bundle and the
 * running system, and hands them to `make`, which works from its arguments alone, so given inputs
 * can be put together without touching the real system. `defaultStringProperty` later reads single
 * texts back out of the finished property map.
 */
#include "Features/Telemetry/PostHogTelemetryEnvironment.hpp"

#include "Features/Telemetry/AnalyticsBuildConfiguration.hpp"
#include "OS/MainBundle.hpp"

namespace torvane {

PostHogTelemetryEnvironment PostHogTelemetryEnvironment::make(std::optional<std::string> projectToken,
                                                              std::optional<std::string> host,
                                                              const os::BundleInfo& bundle,
                                                              const os::OperatingSystemRelease& system,
                                                              AppVariant variant) {
    PostHogTelemetryEnvironment environment;
    // Moved in unchecked: a missing key or host stays empty here and is left for the sink's setup
    // to refuse.
    environment.projectToken = std::move(projectToken);
    environment.host = std::move(host);
    environment.defaultProperties = {
        {"$geoip_disable", true},
        {"app_variant", rawValue(variant)},
        {"app_version", bundle.text(os::BundleInfoKey::shortVersion).value_or("unknown")},
        {"build_number", bundle.text(os::BundleInfoKey::version).value_or("unknown")},
        // The distribution and its major version only: anything finer could narrow a user down.
        {"operating_system", system.majorVersionText()},
        {"platform", "Linux"},
        {"product", "Torvane"},
        {"source", "linux_app"},
        {"surface", "linux"},
        {"telemetry_schema_version", 2},
    };
    return environment;
}

PostHogTelemetryEnvironment PostHogTelemetryEnvironment::live() {
    const auto configuration = AnalyticsBuildConfiguration::current();
    return make(configuration.analyticsProjectKey, configuration.analyticsHost, os::mainBundleInfo(),
                os::currentOperatingSystemRelease(), currentAppVariant());
}

std::string defaultStringProperty(std::string_view key, const TelemetryParameters& properties) {
    const auto found = properties.find(std::string(key));
    // A value of another type counts as missing: "telemetry_schema_version" holds the number 2, so
    // asking for it gives "unknown".
    if (found == properties.end() || !found->second.stringValue()) return "unknown";
    return *found->second.stringValue();
}

}  // namespace torvane
