/*
 * Makes profile names unique by comparing them in lower case and numbering the ones that clash.
 */
#include "Settings/ProfileNaming.hpp"

#include <unordered_set>

#include <fmt/format.h>

#include "Foundation/Text.hpp"
#include "Foundation/Utf8.hpp"

namespace torvane {

std::string lowercasedProfileName(std::string_view name) { return utf8::lowercased(name); }

std::string uniqueProfileName(std::string_view proposedName, const std::vector<std::string>& otherNames) {
    const std::string base = trimmedNonEmpty(proposedName).value_or("Profile");
    std::unordered_set<std::string> taken;
    for (const auto& name : otherNames) taken.insert(lowercasedProfileName(name));
    if (!taken.contains(lowercasedProfileName(base))) return base;
    // Ends because the taken names are finite. With "Work" and "work 2" taken, "Work" gives "Work
    // 3"; the base keeps its own case.
    for (std::size_t number = 2;; ++number) {
        std::string candidate = fmt::format("{} {}", base, number);
        if (!taken.contains(lowercasedProfileName(candidate))) return candidate;
    }
}

}  // namespace torvane
