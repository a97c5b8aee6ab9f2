/*
 * Turns the choices made for one automation action into a command request and, from that single
 * request, a URL and a command line. The draft holds the fields of the different actions side by
 * side; `action` decides which of them `request` reads and which rows `automationRows` names, so
 * the two switches must agree. `reconcileAutomationDraft` has to run when the apps, destinations
 * or profiles change, because `request` uses the stored choices without checking them against
 * those lists. The recipe functions at the end edit the placement steps in place.
 */
#include "Features/CommandAPI/AutomationActionDraft.hpp"

#include <algorithm>

#include "Features/CommandAPI/AutomationCommandBuilders.hpp"
#include "Foundation/Localization.hpp"
#include "Foundation/LocalizedComparison.hpp"

namespace torvane {
namespace {

TorvaneCommandRequest windowRequest(TorvaneWindowCommand window) {
    TorvaneCommandRequest request;
    request.command = TorvaneCommand::window;
    request.window = std::move(window);
    return request;
}

// Finds the item with the id, else falls back to the first; only an empty list gives nothing. With
// items A and B, the id B gives B, and an unknown or unset id gives A. The item is returned as a
// copy, independent of the list.
template <class Item, class ID>
std::optional<Item> firstWithIDOrFirst(const std::vector<Item>& items, const std::optional<ID>& id) {
    if (id) {
        const auto found = std::ranges::find_if(items, [&](const Item& item) { return item.id == *id; });
        if (found != items.end()) return *found;
    }
    if (items.empty()) return std::nullopt;
    return items.front();
}

}  // namespace

std::string automationActionTitle(AutomationAction action) {
    switch (action) {
        case AutomationAction::focusApp: return localized("Focus app");
        case AutomationAction::focusFinderDestination: return localized("Focus Finder destination");
        case AutomationAction::switchProfile: return localized("Switch profile");
        case AutomationAction::maximizeWindow: return localized("Maximize window");
        case AutomationAction::restoreWindow: return localized("Restore window");
        case AutomationAction::centerWindow: return localized("Center window");
        case AutomationAction::resizeWindow: return localized("Resize window");
        case AutomationAction::placeWindow: return localized("Place window");
        case AutomationAction::cycleAppWindows: return localized("Cycle app windows");
        case AutomationAction::windowHistory: return localized("Window history");
        case AutomationAction::cycleWorkspaceWindows: return localized("Cycle workspace windows");
        case AutomationAction::assignTemporaryShortcut: return localized("Assign temporary shortcut");
    }
    // Reached only by a value outside the enumerators; with no `default`, compilers can warn about
    // a new action that lacks a title.
    return {};
}

// Gives nothing when the action needs an app, destination or profile that is not chosen, or when
// no selector can be made for the app. The recipe, directions and shortcut fields go in as they
// are, unchecked.
std::optional<TorvaneCommandRequest> AutomationActionDraft::request() const {
    TorvaneCommandRequest request;
    switch (action) {
        // The braces give `selector` its own scope; without them the later cases would jump past
        // its initialization, which C++ rejects.
        case AutomationAction::focusApp: {
            if (!app) return std::nullopt;
            auto selector = appSelectorForInstalledApp(*app);
            if (!selector) return std::nullopt;
            request.command = TorvaneCommand::focus;
            request.focus = TorvaneFocusCommand{.app = std::move(*selector)};
            return request;
        }
        case AutomationAction::focusFinderDestination:
            if (!finderDestinationID) return std::nullopt;
            request.command = TorvaneCommand::finder;
            request.finder = TorvaneFinderCommand{.action = TorvaneFinderAction::focus, .target = finderDestinationID->text()};
            return request;
        case AutomationAction::switchProfile:
            if (!profileID) return std::nullopt;
            request.command = TorvaneCommand::profiles;
            request.profiles = TorvaneProfilesCommand{.action = TorvaneProfilesAction::use, .profile = profileID};
            return request;
        case AutomationAction::maximizeWindow: return windowRequest({.action = TorvaneWindowAction::maximize});
        case AutomationAction::restoreWindow: return windowRequest({.action = TorvaneWindowAction::restore});
        case AutomationAction::centerWindow: return windowRequest({.action = TorvaneWindowAction::center});
        case AutomationAction::resizeWindow:
            // A single step is expressed by leaving `steps` unset: a count of 1 gives none, and a
            // count of 3 gives 3. The explicit optional type is needed because `std::nullopt` and
            // a number have no common type.
            return windowRequest({.action = TorvaneWindowAction::resize,
                                  .resizeDirection = resizeDirection,
                                  .steps = stepCount == 1 ? std::nullopt : std::optional<std::int64_t>(stepCount)});
        case AutomationAction::placeWindow:
            return windowRequest({.action = TorvaneWindowAction::place, .recipe = placementRecipe});
        case AutomationAction::cycleAppWindows: return windowRequest({.action = TorvaneWindowAction::cycle});
        case AutomationAction::windowHistory:
            return windowRequest({.action = TorvaneWindowAction::history, .historyDirection = historyDirection});
        case AutomationAction::cycleWorkspaceWindows:
            request.command = TorvaneCommand::workspace;
            request.workspace = TorvaneWorkspaceCommand{};
            return request;
        case AutomationAction::assignTemporaryShortcut:
            request.command = TorvaneCommand::shortcut;
            request.shortcut = TorvaneShortcutCommand{.target = shortcutTarget, .key = shortcutKey};
            return request;
    }
    return std::nullopt;
}

// Sorting is stable, so apps with equal names keep their given order. `reconcileAutomationDraft`
// falls back to the first app it is given, so sorting beforehand decides which one that is.
std::vector<InstalledAppSnapshot> automationApps(std::vector<InstalledAppSnapshot> apps) {
    std::ranges::stable_sort(apps, [](const auto& a, const auto& b) {
        return localizedStandardCompare(a.localizedName, b.localizedName) < 0;
    });
    return apps;
}

void reconcileAutomationDraft(AutomationActionDraft& draft, const std::vector<InstalledAppSnapshot>& apps,
                              const std::vector<DestinationBinding>& destinations,
                              const std::vector<SettingsProfileSummary>& profiles) {
    // Compared by hand because an app's id is a method, while `firstWithIDOrFirst` reads a field.
    // A kept app stays the draft's own snapshot and is not replaced by the one in the list.
    const bool keepsApp = draft.app && std::ranges::any_of(apps, [&](const auto& app) { return app.id() == draft.app->id(); });
    if (!keepsApp) draft.app = apps.empty() ? std::nullopt : std::optional<InstalledAppSnapshot>(apps.front());

    // A removed destination gives way to the first one left, and an empty list clears the id,
    // which makes `request` give nothing for this action.
    if (const auto destination = firstWithIDOrFirst(destinations, draft.finderDestinationID)) {
        draft.finderDestinationID = destination->id;
    } else {
        draft.finderDestinationID.reset();
    }
    if (const auto profile = firstWithIDOrFirst(profiles, draft.profileID)) {
        draft.profileID = profile->id;
    } else {
        draft.profileID.reset();
    }
}

// Uses the fallback of `reconcileAutomationDraft` without changing the draft. Before reconciling,
// an unset id would give the first destination here while `request` still gives nothing.
std::optional<DestinationBinding> selectedAutomationDestination(const AutomationActionDraft& draft,
                                                                const std::vector<DestinationBinding>& destinations) {
    return firstWithIDOrFirst(destinations, draft.finderDestinationID);
}

std::optional<SettingsProfileSummary> selectedAutomationProfile(const AutomationActionDraft& draft,
                                                                const std::vector<SettingsProfileSummary>& profiles) {
    return firstWithIDOrFirst(profiles, draft.profileID);
}

// Both texts or neither: one request feeds both builders, and a missing scheme or a failure of
// either builder drops the pair.
std::optional<AutomationEntryPointPair> automationEntryPoints(const AutomationActionDraft& draft,
                                                              const std::optional<std::string>& scheme,
                                                              std::string_view commandName) {
    const auto request = draft.request();
    if (!request || !scheme) return std::nullopt;
    auto url = makeCommandURL(*request, *scheme);
    if (!url) return std::nullopt;
    auto command = makeCommandLineCommand(*request, commandName);
    if (!command) return std::nullopt;
    return AutomationEntryPointPair{std::move(*url), std::move(*command)};
}

std::vector<AutomationRow> automationRows(AutomationAction action) {
    switch (action) {
        case AutomationAction::focusApp: return {AutomationRow::app};
        case AutomationAction::focusFinderDestination: return {AutomationRow::finderDestination};
        case AutomationAction::switchProfile: return {AutomationRow::profile};
        case AutomationAction::resizeWindow: return {AutomationRow::resizeDirection, AutomationRow::steps};
        case AutomationAction::placeWindow: return {AutomationRow::placementRecipe};
        case AutomationAction::windowHistory: return {AutomationRow::historyDirection};
        case AutomationAction::assignTemporaryShortcut: return {AutomationRow::shortcutTarget, AutomationRow::shortcutKey};
        case AutomationAction::maximizeWindow:
        case AutomationAction::restoreWindow:
        case AutomationAction::centerWindow:
        case AutomationAction::cycleAppWindows:
        case AutomationAction::cycleWorkspaceWindows: return {};
    }
    return {};
}

namespace placementRecipeEditor {

using Step = TorvaneWindowPlacementStep;

const std::vector<Step>& firstStepChoices() {
    static const std::vector<Step> choices{Step::left, Step::right, Step::up, Step::down};
    return choices;
}

// The size and combine steps are offered from the second step on.
const std::vector<Step>& laterStepChoices() {
    static const std::vector<Step> choices{Step::left,       Step::right,        Step::up,        Step::down,
                                           Step::larger,     Step::smaller,      Step::combineLeft, Step::combineRight,
                                           Step::combineUp,  Step::combineDown};
    return choices;
}

std::string stepTitle(Step step) {
    switch (step) {
        case Step::left: return localized("Left");
        case Step::right: return localized("Right");
        case Step::up: return localized("Up");
        case Step::down: return localized("Down");
        case Step::combineLeft: return localized("Combine left");
        case Step::combineRight: return localized("Combine right");
        case Step::combineUp: return localized("Combine up");
        case Step::combineDown: return localized("Combine down");
        case Step::larger: return localized("Larger");
        case Step::smaller: return localized("Smaller");
    }
    return {};
}

// The index counts from zero, so 0 gives "Step 1".
std::string stepRowTitle(std::size_t index) { return localizedFormat("Step %@", {std::to_string(index + 1)}); }

bool canAddStep(const std::vector<Step>& recipe) { return recipe.size() < maximumStepCount; }

void addStep(std::vector<Step>& recipe) {
    // `right` is in both choice lists, so the added step is a valid choice at any position.
    if (canAddStep(recipe)) recipe.push_back(Step::right);
}

// The first step cannot be removed, so removal never empties a recipe or moves a larger, smaller
// or combine step into first place: left, larger, up without index 1 becomes left, up.
bool canRemoveStep(std::size_t index) { return index >= 1; }

void removeStep(std::vector<Step>& recipe, std::size_t index) {
    if (canRemoveStep(index) && index < recipe.size()) recipe.erase(recipe.begin() + static_cast<std::ptrdiff_t>(index));
}

// An index past the end is ignored. The step is not checked against the choices, so the caller
// must offer `firstStepChoices` for index 0.
void chooseStep(std::vector<Step>& recipe, std::size_t index, Step step) {
    if (index < recipe.size()) recipe[index] = step;
}

}  // namespace placementRecipeEditor

}  // namespace torvane
