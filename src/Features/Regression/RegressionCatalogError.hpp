#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace torvane {

// Why the regression catalog could not be loaded. `what()` is the sentence shown to the user.
class RegressionCatalogError : public std::runtime_error {
public:
    enum class Kind { duplicateCaseID, invalidScenario, noScenarios, unreadableDirectory, missingResourceDirectory };

    static RegressionCatalogError duplicateCaseID(const std::string& caseID);
    // `fileName` is the case file's last path component, extension included.
    static RegressionCatalogError invalidScenario(const std::string& fileName, const std::string& message);
    static RegressionCatalogError noScenarios(const std::filesystem::path& folder);
    static RegressionCatalogError unreadableDirectory(const std::filesystem::path& folder, const std::string& reason);
    static RegressionCatalogError missingResourceDirectory();

    Kind kind() const noexcept { return kind_; }
    bool operator==(const RegressionCatalogError& other) const {
        return kind_ == other.kind_ && std::string(what()) == other.what();
    }

private:
    RegressionCatalogError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}

    Kind kind_;
};

}  // namespace torvane
