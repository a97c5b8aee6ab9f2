/*
 * Converts activation policies to and from their text names.
 */
#include "OS/ActivationPolicy.hpp"

namespace torvane::os {

std::string_view rawValue(ActivationPolicy policy) {
    switch (policy) {
    case ActivationPolicy::regular:
        return "regular";
    case ActivationPolicy::accessory:
        return "accessory";
    case ActivationPolicy::prohibited:
        return "prohibited";
    }
    // Reached only for a value outside the three enumerators.
    return "regular";
}

// Compares against rawValue's own output, so both directions share one spelling; the match is
// exact, and "Regular" gives nothing.
std::optional<ActivationPolicy> activationPolicyFromRawValue(std::string_view text) {
    for (const auto policy : {ActivationPolicy::regular, ActivationPolicy::accessory, ActivationPolicy::prohibited}) {
        if (rawValue(policy) == text) return policy;
    }
    return std::nullopt;
}

}  // namespace torvane::os
