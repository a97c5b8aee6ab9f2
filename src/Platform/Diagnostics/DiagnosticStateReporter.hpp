#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

namespace torvane {

// A stretch of time the diagnostics should know about, by what it concerns: an app switch in
// progress, an open Quick Layout session, a recovery of the built-in Hyper key.
enum class DiagnosticStateDomain { switching, quickLayout, hyperKeyRecovery };

// "dev.brandvik.Torvane.switching", "dev.brandvik.Torvane.quick-layout",
// "dev.brandvik.Torvane.hyper-key-recovery".
std::string_view rawValue(DiagnosticStateDomain domain);
// The label reported while the domain is active: "active", or "recovering" for the recovery.
std::string_view activeLabel(DiagnosticStateDomain domain);

// One open stretch of a domain, as `DiagnosticStateReporter::begin` hands it out.
struct DiagnosticStateSession {
    DiagnosticStateDomain domain = DiagnosticStateDomain::hyperKeyRecovery;
    std::uint64_t id = 0;

    bool operator==(const DiagnosticStateSession&) const = default;
};

// Marks the time a domain is active: sessions of one domain may overlap; the domain is reported
// active when its first session begins and inactive when its last one ends. Any thread.
class DiagnosticStateReporter {
public:
    // Told each change of a domain: its active label, or nothing when it becomes inactive. Called
    // with the reporter's lock held, so it must not call back into the reporter.
    using Sink = std::function<void(DiagnosticStateDomain domain, std::optional<std::string_view> activeLabel)>;

    explicit DiagnosticStateReporter(Sink sink = {});

    DiagnosticStateSession begin(DiagnosticStateDomain domain);
    // Ending a session that is not open does nothing.
    void end(const DiagnosticStateSession& session);
    // Closes every open session; each domain that was active is reported inactive.
    void endAll();
    bool isActive(DiagnosticStateDomain domain) const;

private:
    Sink sink_;
    mutable std::mutex mutex_;
    std::uint64_t nextID_ = 1;
    std::map<DiagnosticStateDomain, std::set<std::uint64_t>> openSessions_;
};

// A session open for the life of the scope, so that an early return, an error or a cancelled
// wait still closes it.
class DiagnosticStateScope {
public:
    DiagnosticStateScope(DiagnosticStateReporter& reporter, DiagnosticStateDomain domain)
        : reporter_(reporter), session_(reporter.begin(domain)) {}
    ~DiagnosticStateScope() { reporter_.end(session_); }
    DiagnosticStateScope(const DiagnosticStateScope&) = delete;
    DiagnosticStateScope& operator=(const DiagnosticStateScope&) = delete;

private:
    DiagnosticStateReporter& reporter_;
    DiagnosticStateSession session_;
};

}  // namespace torvane
