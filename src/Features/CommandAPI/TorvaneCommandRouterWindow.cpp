// The window command: maximize, restore, center, resize or place a window, cycle an app's
// windows, or step through the window focus history.
#include <variant>

#include "Features/CommandAPI/CommandOutcomeResponses.hpp"
#include "Features/CommandAPI/TorvaneCommandRouter.hpp"

namespace torvane {

namespace {

// Both limits are inclusive: a resize of 10 steps passes and 11 is refused; a recipe of 8 steps
// passes and 9 is refused.
constexpr std::int64_t maximumResizeSteps = 10;
constexpr std::size_t maximumRecipeSteps = 8;

DirectWindowPlacementStep placementStep(TorvaneWindowPlacementStep step) {
    using S = TorvaneWindowPlacementStep;
    using D = LayoutPlacementDirection;
    // Directions map to move or combine steps, the two sizes to adjust steps. smaller leaves the
    // switch for the final return, so the function returns a value on every path.
    switch (step) {
        case S::left: return DirectWindowPlacementStep::move(D::left);
        case S::right: return DirectWindowPlacementStep::move(D::right);
        case S::up: return DirectWindowPlacementStep::move(D::up);
        case S::down: return DirectWindowPlacementStep::move(D::down);
        case S::combineLeft: return DirectWindowPlacementStep::combine(D::left);
        case S::combineRight: return DirectWindowPlacementStep::combine(D::right);
        case S::combineUp: return DirectWindowPlacementStep::combine(D::up);
        case S::combineDown: return DirectWindowPlacementStep::combine(D::down);
        case S::larger: return DirectWindowPlacementStep::adjust(QuickLayoutSizeAdjustment::larger);
        case S::smaller: break;
    }
    return DirectWindowPlacementStep::adjust(QuickLayoutSizeAdjustment::smaller);
}

// All refusals of arguments share this one code; only the message tells which action was meant.
TorvaneCommandResponse invalid(const char* message) { return TorvaneCommandResponse::failure(message, "invalid-window-command"); }

// What a window command other than history asks the coordinator for: the placement, or nothing for
// a cycle; a failure when the action's arguments are not its own or are out of bounds.
using CheckedWindowCommand = std::variant<std::optional<DirectWindowCommand>, TorvaneCommandResponse>;

// Has three outcomes for the caller: a filled optional is a placement, an empty optional is a
// cycle, and a response is a refusal. command.app is not examined here, because an app may go with
// each of these actions and is resolved by handleWindowCommand.
CheckedWindowCommand checkedWindowCommand(const TorvaneWindowCommand& command) {
    const bool hasResize = command.resizeDirection.has_value();
    const bool hasSteps = command.steps.has_value();
    const bool hasRecipe = command.recipe.has_value();
    const bool hasHistory = command.historyDirection.has_value();
    // The four actions without arguments of their own share this test, so a stray argument is
    // refused rather than ignored.
    const bool onlyAction = !hasResize && !hasSteps && !hasRecipe && !hasHistory;
    using A = TorvaneWindowAction;
    switch (command.action) {
        case A::maximize:
            if (!onlyAction) return invalid("Window maximize has invalid arguments.");
            return DirectWindowCommand::maximize();
        case A::restore:
            if (!onlyAction) return invalid("Window restore has invalid arguments.");
            return DirectWindowCommand::restore();
        case A::center:
            if (!onlyAction) return invalid("Window center has invalid arguments.");
            return DirectWindowCommand::center();
        case A::cycle:
            if (!onlyAction) return invalid("Window cycle has invalid arguments.");
            // Spelled out as an empty optional so that the variant holds its first alternative: a
            // success with nothing to place, not a failure.
            return std::optional<DirectWindowCommand>{};
        case A::resize: {
            // Leaving steps out means one step, but an explicit 0 stays 0 and is refused below.
            const std::int64_t steps = command.steps.value_or(1);
            // The direction is required and is dereferenced just after this test.
            if (!hasResize || hasRecipe || hasHistory || steps < 1 || steps > maximumResizeSteps) {
                return invalid("Window resize has invalid arguments.");
            }
            const auto adjustment = *command.resizeDirection == TorvaneWindowResizeDirection::larger
                                        ? QuickLayoutSizeAdjustment::larger
                                        : QuickLayoutSizeAdjustment::smaller;
            // The cast loses nothing, as steps is between 1 and 10 here.
            return DirectWindowCommand::resize(adjustment, static_cast<int>(steps));
        }
        case A::place: {
            const auto& recipe = command.recipe;
            // The order matters: presence is tested before the recipe is dereferenced, and
            // emptiness before front() is read, which is undefined on an empty vector. The first
            // step must also be a move step, so a recipe cannot start with any other kind.
            if (hasResize || hasSteps || hasHistory || !recipe || recipe->empty() || recipe->size() > maximumRecipeSteps ||
                !isMoveStep(recipe->front())) {
                return invalid("Window placement has an invalid recipe.");
            }
            std::vector<DirectWindowPlacementStep> steps;
            // Steps keep the order in which the recipe gives them.
            for (const auto step : *recipe) steps.push_back(placementStep(step));
            return DirectWindowCommand::place(std::move(steps));
        }
        // handleWindowCommand answers history before calling this function, so the refusal below
        // is only the fallback that gives every path a result.
        case A::history: break;
    }
    return invalid("Window history has invalid arguments.");
}

}  // namespace

Task<TorvaneCommandResponse> TorvaneCommandRouter::handleWindowCommand(TorvaneWindowCommand command, AppSwitchSource source) {
    if (command.action == TorvaneWindowAction::history) {
        // History takes a direction and nothing else. Even an app selector is refused, and it is
        // refused without being looked up.
        if (command.app || command.resizeDirection || command.steps || command.recipe || !command.historyDirection) {
            co_return invalid("Window history has invalid arguments.");
        }
        const auto direction = *command.historyDirection == TorvaneWindowHistoryDirection::back ? WindowHistoryDirection::back
                                                                                                 : WindowHistoryDirection::forward;
        co_return windowHistoryResponse(co_await services_.coordinator.handleWindowHistoryCommand(direction));
    }
    // The app comes first: a selector that names nothing answers so whatever the arguments are.
    std::optional<AppSwitchRequest> request;
    // Without a selector, request stays empty and is passed to the coordinator that way.
    if (command.app) {
        const auto target = resolveAppTarget(*command.app);
        // Returns the lookup's own answer, so an unknown app is reported as such even if, say,
        // steps is 11 as well.
        if (!target) co_return target.error();
        request = target->switchRequest(source);
    }
    auto checked = checkedWindowCommand(command);
    // get_if gives null unless the variant holds a response, so past this line the std::get below
    // cannot throw.
    if (auto* failure = std::get_if<TorvaneCommandResponse>(&checked)) co_return std::move(*failure);
    auto& placement = std::get<std::optional<DirectWindowCommand>>(checked);
    // The outer variant has already ruled out a refusal, so an empty optional here can only mean
    // cycle.
    if (!placement) {
        const AppSwitchResult result = co_await services_.coordinator.performWindowCycleCommand(std::move(request));
        co_return windowCycleResponse(result.kind());
    }
    // Only the placement and the request are moved; command stays intact, and its action is still
    // needed for the answer.
    const auto outcome = co_await services_.coordinator.performWindowPlacementCommand(std::move(*placement), std::move(request));
    co_return windowPlacementResponse(outcome, command.action);
}

}  // namespace torvane
