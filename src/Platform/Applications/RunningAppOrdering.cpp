#include "Platform/Applications/RunningAppOrdering.hpp"

#include <algorithm>

#include "Foundation/LocalizedComparison.hpp"

namespace torvane {

void sortRunningApps(std::vector<RunningAppSnapshot>& apps) {
    std::ranges::stable_sort(apps, [](const RunningAppSnapshot& left, const RunningAppSnapshot& right) {
        if (left.isActive != right.isActive) return left.isActive;
        return localizedCaseInsensitiveCompare(left.localizedName, right.localizedName) < 0;
    });
}

bool identityNames(const AppIdentity& identity, const os::RunningApplication& application) {
    if (!identity.bundleURL && !identity.bundleIdentifier && !application.localizedName) return false;
    AppIdentity candidate{application.bundleIdentifier, std::nullopt, application.localizedName.value_or("")};
    if (application.bundleURL) candidate.bundleURL = FileURL::fromPath(*application.bundleURL, true);
    return identity.matches(candidate);
}

std::optional<std::size_t> bestMatchIndex(const std::vector<os::RunningApplication>& matches) {
    if (matches.empty()) return std::nullopt;
    std::size_t best = 0;
    for (std::size_t i = 1; i < matches.size(); ++i) {
        const auto& candidate = matches[i];
        const auto& current = matches[best];
        if (candidate.isActive != current.isActive) {
            if (candidate.isActive) best = i;
            continue;
        }
        if (localizedCaseInsensitiveCompare(candidate.localizedName.value_or(""), current.localizedName.value_or("")) < 0) {
            best = i;
        }
    }
    return best;
}

}  // namespace torvane
