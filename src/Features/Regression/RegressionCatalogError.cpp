/*
 * Builds each load failure as a kind plus a finished sentence, which becomes `what()`. Callers go
 * through these functions because the constructor is private. Equality compares the sentence as
 * well as the kind, so a change of wording also changes which errors are equal.
 */
#include "Features/Regression/RegressionCatalogError.hpp"

namespace torvane {

RegressionCatalogError RegressionCatalogError::duplicateCaseID(const std::string& caseID) {
    return {Kind::duplicateCaseID, "Regression case ID " + caseID + " appears more than once."};
}

RegressionCatalogError RegressionCatalogError::invalidScenario(const std::string& fileName, const std::string& message) {
    return {Kind::invalidScenario, "Regression scenario " + fileName + " is invalid: " + message};
}

RegressionCatalogError RegressionCatalogError::noScenarios(const std::filesystem::path& folder) {
    return {Kind::noScenarios, "No .tvreplay regression scenarios were found in " + folder.string() + "."};
}

RegressionCatalogError RegressionCatalogError::unreadableDirectory(const std::filesystem::path& folder,
                                                                   const std::string& reason) {
    return {Kind::unreadableDirectory, "Could not read regression scenarios in " + folder.string() + ": " + reason};
}

RegressionCatalogError RegressionCatalogError::missingResourceDirectory() {
    return {Kind::missingResourceDirectory, "The app does not have a resource directory for regression scenarios."};
}

}  // namespace torvane
