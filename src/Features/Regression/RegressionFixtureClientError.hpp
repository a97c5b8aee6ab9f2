#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace torvane {

// Why the runner could not launch, reach, prepare or read a fixture app. `what()` is the English
// sentence that becomes the failed case's message.
class RegressionFixtureClientError : public std::runtime_error {
public:
    enum class Kind { commandFailed, identityMismatch, missingApplication, readinessTimedOut, unavailableDisplay, missingSnapshot };

    // "Fixture command failed (<code>): <message>"
    static RegressionFixtureClientError commandFailed(const std::string& code, const std::string& message);
    // "The fixture returned an unknown identity: <text>."
    static RegressionFixtureClientError identityMismatch(const std::string& text);
    // "The built fixture app is missing at <path>. Build Torvane Debug or Visual Inspection first."
    // With `searchedFolders`, the sentence "Looked for <file name> in <folder>, <folder>." follows,
    // naming every folder searched, in order.
    static RegressionFixtureClientError missingApplication(const std::filesystem::path& path,
                                                           const std::vector<std::filesystem::path>& searchedFolders = {});
    // "Timed out waiting for <name>: <detail>", or "Timed out waiting for <name>." without one.
    static RegressionFixtureClientError readinessTimedOut(const std::string& name, const std::optional<std::string>& detail);
    // "Fixture requested display <requested>, but only <available> display(s) are available."
    static RegressionFixtureClientError unavailableDisplay(std::int64_t requested, std::int64_t available);
    // "The fixture response did not contain a state snapshot."
    static RegressionFixtureClientError missingSnapshot();

    Kind kind() const noexcept { return kind_; }

private:
    RegressionFixtureClientError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}

    Kind kind_;
};

}  // namespace torvane
