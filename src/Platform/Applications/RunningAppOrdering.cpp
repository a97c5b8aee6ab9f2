/*
 * Orders running apps and decides whether a settings identity names one. The sort and the
 * best-match pick follow the same rule, active before inactive and then localized name without
 * case, but the sort compares keys made beforehand while the pick compares names pair by pair.
 * Matching first turns the record into an identity, so both sides are compared in one form.
 */
#include "Platform/Applications/RunningAppOrdering.hpp"

#include <algorithm>
#include <numeric>
#include <string>

#include "Foundation/LocalizedComparison.hpp"

namespace torvane {

void sortRunningApps(std::vector<RunningAppSnapshot>& apps) {
    // Each name is keyed once (collating it in every comparison costs as much as a key each time),
    // and the order is found on indices, so each snapshot moves once.
    std::vector<std::string_view> names;
    names.reserve(apps.size());
    // The views point into the snapshots' own strings, so the keys must be made before any
    // snapshot is moved.
    for (const auto& app : apps) names.emplace_back(app.localizedName);
    const auto keys = localizedCaseInsensitiveSortKeys(names);
    std::vector<std::size_t> order(apps.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Inactive "b", inactive "A" and active "c" give the order 2, 1, 0.
    std::ranges::stable_sort(order, [&](std::size_t left, std::size_t right) {
        if (apps[left].isActive != apps[right].isActive) return apps[left].isActive;
        return keys[left] < keys[right];
    });
    std::vector<RunningAppSnapshot> sorted;
    sorted.reserve(apps.size());
    for (const auto index : order) sorted.push_back(std::move(apps[index]));
    apps = std::move(sorted);
}

bool identityNames(const AppIdentity& identity, const os::RunningApplication& application) {
    // A missing name becomes "" in the candidate, which an identity with an empty fallback name
    // could otherwise match.
    if (!identity.bundleURL && !identity.bundleIdentifier && !application.localizedName) return false;
    return identity.matches(runningApplicationIdentity(application));
}

AppIdentity runningApplicationIdentity(const os::RunningApplication& application) {
    AppIdentity candidate{application.bundleIdentifier, std::nullopt, application.localizedName.value_or("")};
    if (application.bundleURL) candidate.bundleURL = FileURL::fromPath(*application.bundleURL, true);
    return candidate;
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
        // Strictly less, so on equal names the earlier app stays the best.
        if (localizedCaseInsensitiveCompare(candidate.localizedName.value_or(""), current.localizedName.value_or("")) < 0) {
            best = i;
        }
    }
    return best;
}

}  // namespace torvane
