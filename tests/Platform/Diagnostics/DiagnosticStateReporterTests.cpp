/*
 * Drives a DiagnosticStateReporter through begin, end and endAll and compares what its callback
 * receives. The recording tests flatten a report to "name=label", with "-" for an absent label, so
 * one vector comparison checks the domains, labels, order and number of reports. A domain is
 * expected to report once when its first session opens and once when its last one closes, with
 * nothing in between.
 */
#include <gtest/gtest.h>

#include "Platform/Diagnostics/DiagnosticStateReporter.hpp"

namespace torvane::diagnostic_state_reporter_tests {
namespace {

TEST(DiagnosticStateReporterTests, ADomainIsActiveFromItsFirstSessionToItsLast) {
    std::vector<std::string> reported;
    DiagnosticStateReporter reporter([&](DiagnosticStateDomain domain, std::optional<std::string_view> label) {
        reported.push_back(std::string(rawValue(domain)) + "=" + std::string(label.value_or("-")));
    });
    const auto first = reporter.begin(DiagnosticStateDomain::hyperKeyRecovery);
    const auto second = reporter.begin(DiagnosticStateDomain::hyperKeyRecovery);
    EXPECT_NE(first.id, second.id);
    reporter.end(first);
    // Ending one session twice has to count once. Counted as two ends, it would close the domain
    // here while second is still open.
    reporter.end(first);
    EXPECT_TRUE(reporter.isActive(DiagnosticStateDomain::hyperKeyRecovery));
    reporter.end(second);
    EXPECT_FALSE(reporter.isActive(DiagnosticStateDomain::hyperKeyRecovery));
    EXPECT_EQ(reported, (std::vector<std::string>{"dev.brandvik.Torvane.hyper-key-recovery=recovering",
                                                  "dev.brandvik.Torvane.hyper-key-recovery=-"}));
}

TEST(DiagnosticStateReporterTests, EachDomainReportsItsOwnNameAndLabel) {
    std::vector<std::string> reported;
    DiagnosticStateReporter reporter([&](DiagnosticStateDomain domain, std::optional<std::string_view> label) {
        reported.push_back(std::string(rawValue(domain)) + "=" + std::string(label.value_or("-")));
    });
    const auto switching = reporter.begin(DiagnosticStateDomain::switching);
    const auto quickLayout = reporter.begin(DiagnosticStateDomain::quickLayout);
    reporter.end(switching);
    EXPECT_TRUE(reporter.isActive(DiagnosticStateDomain::quickLayout));
    reporter.end(quickLayout);
    EXPECT_EQ(reported, (std::vector<std::string>{"dev.brandvik.Torvane.switching=active",
                                                  "dev.brandvik.Torvane.quick-layout=active",
                                                  "dev.brandvik.Torvane.switching=-",
                                                  "dev.brandvik.Torvane.quick-layout=-"}));
}

TEST(DiagnosticStateReporterTests, EndAllClosesEveryDomainInNameOrderAndIdsKeepCounting) {
    std::vector<std::string> reported;
    DiagnosticStateReporter reporter([&](DiagnosticStateDomain domain, std::optional<std::string_view> label) {
        reported.push_back(std::string(rawValue(domain)) + "=" + std::string(label.value_or("-")));
    });
    // With no session open there is nothing to close, so endAll must stay silent.
    reporter.endAll();
    EXPECT_TRUE(reported.empty());

    const auto switching = reporter.begin(DiagnosticStateDomain::switching);
    const auto recovery = reporter.begin(DiagnosticStateDomain::hyperKeyRecovery);
    reporter.begin(DiagnosticStateDomain::quickLayout);
    EXPECT_EQ(switching.id, 1u);
    // Drops the three begin reports, so that the next comparison sees only what endAll sends.
    reported.clear();
    reporter.endAll();
    // The domains were opened as switching, hyper-key-recovery, quick-layout; the closing reports
    // come sorted by name instead.
    EXPECT_EQ(reported, (std::vector<std::string>{"dev.brandvik.Torvane.hyper-key-recovery=-",
                                                  "dev.brandvik.Torvane.quick-layout=-",
                                                  "dev.brandvik.Torvane.switching=-"}));
    reported.clear();
    reporter.end(switching);
    reporter.end(recovery);
    EXPECT_TRUE(reported.empty());

    const auto again = reporter.begin(DiagnosticStateDomain::switching);
    // Ids 1 to 3 went to the sessions above. A count that started over would give this session the
    // id of the stale switching session, and a late end of that one could then close it.
    EXPECT_EQ(again.id, 4u);
    EXPECT_EQ(reported, (std::vector<std::string>{"dev.brandvik.Torvane.switching=active"}));
}

TEST(DiagnosticStateReporterTests, ASessionOfAnotherReporterEndsNothing) {
    int reports = 0;
    DiagnosticStateReporter reporter([&](DiagnosticStateDomain, std::optional<std::string_view>) { ++reports; });
    DiagnosticStateReporter other;
    reporter.begin(DiagnosticStateDomain::switching);
    // The domain is open but this id was never handed out, so matching on the domain alone would
    // wrongly end it.
    reporter.end(DiagnosticStateSession{DiagnosticStateDomain::switching, 99});
    // A new reporter counts from 1, so this session shares its id with the open one and differs
    // only in its domain.
    reporter.end(other.begin(DiagnosticStateDomain::quickLayout));
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(reporter.isActive(DiagnosticStateDomain::switching));
}

}  // namespace
}  // namespace torvane::diagnostic_state_reporter_tests
