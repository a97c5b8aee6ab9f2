/*
 * Keeps a set of open session ids per domain and turns overlapping sessions into one active and
 * one inactive report. `begin` adds an id and `end` removes it; the sink hears only of a set's
 * first id and of its last one going. The mutex stays held while the sink runs, so reports arrive
 * in the order of the changes.
 */
#include "Platform/Diagnostics/DiagnosticStateReporter.hpp"

#include <algorithm>
#include <vector>

namespace torvane {

std::string_view rawValue(DiagnosticStateDomain domain) {
    switch (domain) {
        case DiagnosticStateDomain::switching: return "dev.brandvik.Torvane.switching";
        case DiagnosticStateDomain::quickLayout: return "dev.brandvik.Torvane.quick-layout";
        case DiagnosticStateDomain::hyperKeyRecovery: return "dev.brandvik.Torvane.hyper-key-recovery";
    }
    return "";
}

std::string_view activeLabel(DiagnosticStateDomain domain) {
    switch (domain) {
        case DiagnosticStateDomain::switching:
        case DiagnosticStateDomain::quickLayout: return "active";
        case DiagnosticStateDomain::hyperKeyRecovery: return "recovering";
    }
    return "";
}

DiagnosticStateReporter::DiagnosticStateReporter(Sink sink) : sink_(std::move(sink)) {}

DiagnosticStateSession DiagnosticStateReporter::begin(DiagnosticStateDomain domain) {
    std::lock_guard lock(mutex_);
    // The domains share one counter, which `endAll` does not reset, so a session from before
    // `endAll` cannot close a later one.
    const DiagnosticStateSession session{domain, nextID_++};
    auto& open = openSessions_[domain];
    const bool wasInactive = open.empty();
    open.insert(session.id);
    if (wasInactive && sink_) sink_(domain, activeLabel(domain));
    return session;
}

void DiagnosticStateReporter::end(const DiagnosticStateSession& session) {
    std::lock_guard lock(mutex_);
    const auto found = openSessions_.find(session.domain);
    // With ids 1 and 2 open, ending 1 leaves {2} and reports nothing; ending 2 reports the domain
    // inactive. Ending 1 twice stops here, as the second erase removes nothing.
    if (found == openSessions_.end() || found->second.erase(session.id) == 0) return;
    if (!found->second.empty()) return;
    openSessions_.erase(found);
    if (sink_) sink_(session.domain, std::nullopt);
}

void DiagnosticStateReporter::endAll() {
    std::lock_guard lock(mutex_);
    std::vector<DiagnosticStateDomain> active;
    for (const auto& [domain, open] : openSessions_) {
        if (!open.empty()) active.push_back(domain);
    }
    // The domains are collected first, since clearing the map loses which were active.
    openSessions_.clear();
    // Reported in the order of their names, so the system sees the same order on every stop.
    std::ranges::sort(active, {}, [](DiagnosticStateDomain domain) { return rawValue(domain); });
    if (!sink_) return;
    for (const auto domain : active) sink_(domain, std::nullopt);
}

bool DiagnosticStateReporter::isActive(DiagnosticStateDomain domain) const {
    std::lock_guard lock(mutex_);
    const auto found = openSessions_.find(domain);
    return found != openSessions_.end() && !found->second.empty();
}

}  // namespace torvane
