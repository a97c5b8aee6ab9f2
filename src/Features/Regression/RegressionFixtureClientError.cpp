/*
 * Pairs each kind of fixture failure with a finished English sentence. The constructor is private,
 * so code elsewhere goes through these factories, which keeps kind and wording together: callers
 * branch on kind() and show what().
 */
#include "Features/Regression/RegressionFixtureClientError.hpp"

#include <fmt/format.h>

namespace torvane {

RegressionFixtureClientError RegressionFixtureClientError::commandFailed(const std::string& code, const std::string& message) {
    return {Kind::commandFailed, fmt::format("Fixture command failed ({}): {}", code, message)};
}

// Also used when the right fixture answers from the wrong process; the text then names both
// process numbers.
RegressionFixtureClientError RegressionFixtureClientError::identityMismatch(const std::string& text) {
    return {Kind::identityMismatch, fmt::format("The fixture returned an unknown identity: {}.", text)};
}

RegressionFixtureClientError RegressionFixtureClientError::missingApplication(
    const std::filesystem::path& path, const std::vector<std::filesystem::path>& searchedFolders) {
    std::string message =
        fmt::format("The built fixture app is missing at {}. Build Torvane Debug or Visual Inspection first.", path.string());
    if (!searchedFolders.empty()) {
        std::string folders;
        // The separator goes in only once some text has been gathered, so /a and /b become "/a,
        // /b" with no comma at either end.
        for (const auto& folder : searchedFolders) folders += (folders.empty() ? "" : ", ") + folder.string();
        message += fmt::format(" Looked for {} in {}.", path.filename().string(), folders);
    }
    return {Kind::missingApplication, message};
}

RegressionFixtureClientError RegressionFixtureClientError::readinessTimedOut(const std::string& name,
                                                                             const std::optional<std::string>& detail) {
    // The detail is another error's text and closes the sentence as it stands, so no period is
    // added here, unlike in the form without a detail.
    if (detail) return {Kind::readinessTimedOut, fmt::format("Timed out waiting for {}: {}", name, *detail)};
    return {Kind::readinessTimedOut, fmt::format("Timed out waiting for {}.", name)};
}

RegressionFixtureClientError RegressionFixtureClientError::unavailableDisplay(std::int64_t requested, std::int64_t available) {
    return {Kind::unavailableDisplay,
            fmt::format("Fixture requested display {}, but only {} display(s) are available.", requested, available)};
}

RegressionFixtureClientError RegressionFixtureClientError::missingSnapshot() {
    return {Kind::missingSnapshot, "The fixture response did not contain a state snapshot."};
}

}  // namespace torvane
