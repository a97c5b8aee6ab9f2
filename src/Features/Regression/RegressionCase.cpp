/*
 * Hands a regression case's fields to the shared rules and throws the first problem they find,
 * under the case's replay file name.
 */
#include "Features/Regression/RegressionCase.hpp"

#include <variant>

#include "Features/Regression/RegressionCaseValidation.hpp"
#include "Features/Regression/RegressionCatalogError.hpp"

namespace torvane {

void RegressionCase::validate() const {
    // `empty` is tested first, because `back` on an empty list is undefined.
    const bool endsWithReleaseAll =
        !replay.steps.empty() && std::holds_alternative<ShortcutReplayStep::ReleaseAll>(replay.steps.back().action);
    const auto problem = firstRegressionCaseProblem({id, title, endsWithReleaseAll, preparations, settings, expectations});
    if (problem) throw RegressionCatalogError::invalidScenario(replayFileName(), *problem);
}

}  // namespace torvane
