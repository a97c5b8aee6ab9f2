#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Features/CommandAPI/TorvaneCommandRequest.hpp"
#include "Foundation/Uuid.hpp"
#include "Platform/Applications/InstalledAppSnapshot.hpp"
#include "Settings/DestinationBinding.hpp"
#include "Settings/SettingsProfile.hpp"

namespace torvane {

// The twelve actions the Automation page composes, in the order of its Action menu.
enum class AutomationAction {
    focusApp,
    focusFinderDestination,
    switchProfile,
    maximizeWindow,
    restoreWindow,
    centerWindow,
    resizeWindow,
    placeWindow,
    cycleAppWindows,
    windowHistory,
    cycleWorkspaceWindows,
    assignTemporaryShortcut,
};

inline constexpr std::array<AutomationAction, 12> allAutomationActions{
    AutomationAction::focusApp,        AutomationAction::focusFinderDestination, AutomationAction::switchProfile,
    AutomationAction::maximizeWindow,  AutomationAction::restoreWindow,          AutomationAction::centerWindow,
    AutomationAction::resizeWindow,    AutomationAction::placeWindow,            AutomationAction::cycleAppWindows,
    AutomationAction::windowHistory,   AutomationAction::cycleWorkspaceWindows,  AutomationAction::assignTemporaryShortcut,
};

// "Focus app", "Focus Finder destination", ...
std::string automationActionTitle(AutomationAction action);

// The action being composed, with every choice any action needs: changing the action keeps the
// others' choices, so coming back to an action shows them again. Never saved.
struct AutomationActionDraft {
    AutomationAction action = AutomationAction::focusApp;
    std::optional<InstalledAppSnapshot> app{};
    std::optional<Uuid> finderDestinationID{};
    std::optional<std::string> profileID{};
    TorvaneWindowResizeDirection resizeDirection = TorvaneWindowResizeDirection::larger;
    // 1 to 10, kept there by the page's stepper.
    std::int64_t stepCount = 1;
    std::vector<TorvaneWindowPlacementStep> placementRecipe{TorvaneWindowPlacementStep::left};
    TorvaneWindowHistoryDirection historyDirection = TorvaneWindowHistoryDirection::back;
    TorvaneTemporaryShortcutTarget shortcutTarget = TorvaneTemporaryShortcutTarget::app;
    std::string shortcutKey = "S";

    // The request of the action, or nothing while the action lacks its target.
    std::optional<TorvaneCommandRequest> request() const;
};

// Everything the Automation page draws its choices from.
struct AutomationSettingsSource {
    std::vector<InstalledAppSnapshot> apps{};
    std::vector<DestinationBinding> destinations{};
    std::vector<SettingsProfileSummary> profiles{};
    // Absent when the build has no URL scheme.
    std::optional<std::string> scheme{};
    std::string commandName{};
};

// The apps in the order file browsers sort names (digits by value), stably.
std::vector<InstalledAppSnapshot> automationApps(std::vector<InstalledAppSnapshot> apps);

// Keeps the draft's app, Finder destination and profile among the current ones: each missing or
// stale choice becomes the first of its list (or nothing). An app still listed keeps the draft's
// own snapshot. `apps` sorted as the page lists them.
void reconcileAutomationDraft(AutomationActionDraft& draft, const std::vector<InstalledAppSnapshot>& apps,
                              const std::vector<DestinationBinding>& destinations,
                              const std::vector<SettingsProfileSummary>& profiles);

// The destination and profile the page shows as chosen: the draft's, else the first; nothing for
// an empty list.
std::optional<DestinationBinding> selectedAutomationDestination(const AutomationActionDraft& draft,
                                                                const std::vector<DestinationBinding>& destinations);
std::optional<SettingsProfileSummary> selectedAutomationProfile(const AutomationActionDraft& draft,
                                                                const std::vector<SettingsProfileSummary>& profiles);

// The URL text and terminal command of the draft, or nothing.
struct AutomationEntryPointPair {
    std::string url{};
    std::string command{};

    bool operator==(const AutomationEntryPointPair&) const = default;
};
std::optional<AutomationEntryPointPair> automationEntryPoints(const AutomationActionDraft& draft,
                                                              const std::optional<std::string>& scheme,
                                                              std::string_view commandName);

// The rows each action shows beside the Action row, in order.
enum class AutomationRow { app, finderDestination, profile, resizeDirection, steps, placementRecipe, historyDirection,
                           shortcutTarget, shortcutKey };
std::vector<AutomationRow> automationRows(AutomationAction action);

// The placement recipe editor: recipes of one to eight steps, the first a plain direction.
namespace placementRecipeEditor {

inline constexpr std::size_t maximumStepCount = 8;

const std::vector<TorvaneWindowPlacementStep>& firstStepChoices();
// Larger and smaller come before the combining steps.
const std::vector<TorvaneWindowPlacementStep>& laterStepChoices();
std::string stepTitle(TorvaneWindowPlacementStep step);
// "Step 1", "Step 2", ...
std::string stepRowTitle(std::size_t index);
bool canAddStep(const std::vector<TorvaneWindowPlacementStep>& recipe);
// Appends `right`; nothing at the limit.
void addStep(std::vector<TorvaneWindowPlacementStep>& recipe);
// The first step has no remove button.
bool canRemoveStep(std::size_t index);
void removeStep(std::vector<TorvaneWindowPlacementStep>& recipe, std::size_t index);
void chooseStep(std::vector<TorvaneWindowPlacementStep>& recipe, std::size_t index, TorvaneWindowPlacementStep step);

}  // namespace placementRecipeEditor

}  // namespace torvane
