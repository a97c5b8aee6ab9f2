/*
 * Gives a telemetry effect its hash and its readable text. Both visit the payload variant with one
 * lambda per case, so a new case does not compile until each visit handles it. The hash mixes the
 * fields in sequence through combineTelemetryHash, starting from the case, while the text goes
 * straight to the caller's stream.
 */
#include "Features/Telemetry/TelemetryEffect.hpp"

#include "Foundation/Overloaded.hpp"

#include <ostream>
#include <type_traits>

namespace torvane {

namespace {

void printProperties(const TelemetryParameters& properties, std::ostream* stream) {
    *stream << "{";
    // The flag puts a comma before every entry but the first, so an empty set prints as {}.
    bool first = true;
    for (const auto& [key, value] : properties) {
        *stream << (first ? "" : ", ") << key << ": ";
        PrintTo(value, stream);
        first = false;
    }
    *stream << "}";
}

}  // namespace

std::size_t TelemetryEffect::hashValue() const {
    // Case first, then the payload in field order.
    const std::size_t seed = std::hash<std::size_t>{}(payload_.index());
    // Every field that operator== compares goes in, and equal effects must hash equally. A field
    // left out would only add collisions, but one that equality ignores must not be mixed in.
    return std::visit(
        Overloaded{
            [seed](const Increment& increment) {
                return combineTelemetryHash(
                    combineTelemetryHash(seed, std::hash<std::string_view>{}(rawValue(increment.metric))),
                    std::hash<std::int64_t>{}(increment.by));
            },
            [seed](const Event& event) {
                std::size_t hash = combineTelemetryHash(seed, std::hash<std::string>{}(event.name));
                hash = combineTelemetryHash(hash, hashTelemetryParameters(event.properties));
                return combineTelemetryHash(hash, std::hash<std::optional<std::string>>{}(event.onceKey));
            },
            [seed](const Context& context) {
                return combineTelemetryHash(combineTelemetryHash(seed, std::hash<std::string>{}(context.name)),
                                            context.value.hashValue());
            },
        },
        payload_);
}

// The signature is the one GoogleTest looks for when it prints a value. A single step on a counter
// reads increment(app_switches, by: 1).
void PrintTo(const TelemetryEffect& effect, std::ostream* stream) {
    std::visit(Overloaded{
                   [stream](const TelemetryEffect::Increment& increment) {
                       *stream << "increment(" << rawValue(increment.metric) << ", by: " << increment.by << ")";
                   },
                   [stream](const TelemetryEffect::Event& event) {
                       *stream << "event(" << event.name << ", ";
                       printProperties(event.properties, stream);
                       *stream << ", onceKey: " << event.onceKey.value_or("none") << ")";
                   },
                   [stream](const TelemetryEffect::Context& context) {
                       *stream << "context(" << context.name << ", ";
                       PrintTo(context.value, stream);
                       *stream << ")";
                   },
               },
               effect.payload());
}

}  // namespace torvane
