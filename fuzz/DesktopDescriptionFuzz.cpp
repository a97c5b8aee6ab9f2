// The desktop description the program seeds its simulated desktop from (YAML, or JSON, which the
// YAML reader takes too). A description that is read is written back to one that reads equal;
// a desktop seeded from it describes itself as a description that seeds an equal desktop again.
// A DesktopDescriptionError is the only acceptable refusal.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "Foundation/CodecError.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/YamlCoder.hpp"
#include "FuzzSupport.hpp"
#include "OS/Simulated/DesktopDescription.hpp"
#include "OS/Simulated/SimulatedDesktop.hpp"

namespace {

using torvane::fuzz::require;
using torvane::os::DesktopDescription;
using torvane::os::DesktopDescriptionError;

bool hasNaN(const DesktopDescription& description) {
    return torvane::fuzz::anyFloat(torvane::os::toJson(description), [](double d) { return std::isnan(d); });
}

void requireWritesBack(const DesktopDescription& description) {
    if (hasNaN(description)) return;  // not equal to itself, so no round trip can be
    const nlohmann::json written = torvane::os::toJson(description);
    require(torvane::os::parseDesktopDescription(written) == description, "a description writes back equal");
    require(torvane::os::parseDesktopDescription(torvane::parseYaml(torvane::emitYaml(written))) == description,
            "a description writes back equal through YAML");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json document;
    try {
        document = torvane::parseYaml(torvane::fuzz::textOf(data, size));
    } catch (const torvane::CodecError&) {
        return 0;
    }
    DesktopDescription description;
    try {
        description = torvane::os::parseDesktopDescription(document);
    } catch (const DesktopDescriptionError&) {
        return 0;
    }
    requireWritesBack(description);

    torvane::ManualExecutor executor;
    torvane::ManualClock clock{executor};
    std::optional<torvane::os::SimulatedDesktop> first;
    try {
        first.emplace(clock, executor, description);
    } catch (const DesktopDescriptionError&) {
        return 0;
    }
    executor.runUntilIdle();
    const DesktopDescription described = first->description();
    requireWritesBack(described);

    torvane::os::SimulatedDesktop second(clock, executor, described);
    executor.runUntilIdle();
    if (!hasNaN(described)) require(second.description() == described, "the described desktop seeds an equal one");
    return 0;
}
