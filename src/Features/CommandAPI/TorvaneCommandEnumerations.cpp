/*
 * Gives the protocol text of each enumeration case, and tells which placement steps move the
 * selection. The texts are string literals, so the returned views stay valid for the whole run.
 * They are what other programs, scripts and URLs spell out, so changing one breaks those that use
 * it. The larger enumerations go through a switch without a default, which lets a compiler warn
 * about a case that was added but not given a text; the two-case ones use a plain choice.
 */
#include "Features/CommandAPI/TorvaneCommandEnumerations.hpp"

namespace torvane {

std::string_view rawValue(TorvaneCommand value) {
    switch (value) {
    case TorvaneCommand::status: return "status";
    case TorvaneCommand::apps: return "apps";
    case TorvaneCommand::focus: return "focus";
    case TorvaneCommand::finder: return "finder";
    case TorvaneCommand::profiles: return "profiles";
    case TorvaneCommand::window: return "window";
    case TorvaneCommand::workspace: return "workspace";
    case TorvaneCommand::shortcut: return "shortcut";
    case TorvaneCommand::regression: return "regression";
    case TorvaneCommand::desktop: return "desktop";
    case TorvaneCommand::settings: return "settings";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer; the
    // function must still return a text.
    return "status";
}

std::string_view rawValue(TorvaneWorkspaceAction value) {
    switch (value) {
    case TorvaneWorkspaceAction::cycle: return "cycle";
    case TorvaneWorkspaceAction::show: return "show";
    case TorvaneWorkspaceAction::list: return "list";
    }
    // Unlike the other fallbacks, this one is empty and so names no case.
    return "";
}

std::string_view rawValue(TorvaneFinderAction value) {
    // A third case added to the enumeration would come out as "focus" here without a warning; the
    // same holds for the other two-case functions below, each with its second text.
    return value == TorvaneFinderAction::list ? "list" : "focus";
}

std::string_view rawValue(TorvaneProfilesAction value) {
    switch (value) {
    case TorvaneProfilesAction::list: return "list";
    case TorvaneProfilesAction::current: return "current";
    case TorvaneProfilesAction::use: return "use";
    }
    return "list";
}

std::string_view rawValue(TorvaneWindowAction value) {
    switch (value) {
    case TorvaneWindowAction::maximize: return "maximize";
    case TorvaneWindowAction::restore: return "restore";
    case TorvaneWindowAction::center: return "center";
    case TorvaneWindowAction::resize: return "resize";
    case TorvaneWindowAction::place: return "place";
    case TorvaneWindowAction::cycle: return "cycle";
    case TorvaneWindowAction::history: return "history";
    }
    return "maximize";
}

std::string_view rawValue(TorvaneWindowResizeDirection value) {
    return value == TorvaneWindowResizeDirection::larger ? "larger" : "smaller";
}

std::string_view rawValue(TorvaneWindowPlacementStep value) {
    switch (value) {
    case TorvaneWindowPlacementStep::left: return "left";
    case TorvaneWindowPlacementStep::right: return "right";
    case TorvaneWindowPlacementStep::up: return "up";
    case TorvaneWindowPlacementStep::down: return "down";
    // The combine steps are hyphenated, so their texts differ from the case names.
    case TorvaneWindowPlacementStep::combineLeft: return "combine-left";
    case TorvaneWindowPlacementStep::combineRight: return "combine-right";
    case TorvaneWindowPlacementStep::combineUp: return "combine-up";
    case TorvaneWindowPlacementStep::combineDown: return "combine-down";
    case TorvaneWindowPlacementStep::larger: return "larger";
    case TorvaneWindowPlacementStep::smaller: return "smaller";
    }
    return "left";
}

std::string_view rawValue(TorvaneWindowHistoryDirection value) {
    return value == TorvaneWindowHistoryDirection::back ? "back" : "forward";
}

std::string_view rawValue(TorvaneTemporaryShortcutTarget value) {
    return value == TorvaneTemporaryShortcutTarget::app ? "app" : "window";
}

std::string_view rawValue(TorvaneRegressionAction value) {
    switch (value) {
    case TorvaneRegressionAction::list: return "list";
    case TorvaneRegressionAction::run: return "run";
    case TorvaneRegressionAction::status: return "status";
    case TorvaneRegressionAction::stop: return "stop";
    }
    return "list";
}

std::string_view rawValue(TorvaneDesktopAction value) {
    switch (value) {
    case TorvaneDesktopAction::displays: return "displays";
    case TorvaneDesktopAction::addDisplay: return "add-display";
    case TorvaneDesktopAction::removeDisplay: return "remove-display";
    }
    return "displays";
}

// Only the four plain directions count: `left` passes, while `combineLeft` and `larger` do not,
// since they act on a selection that is already placed.
bool isMoveStep(TorvaneWindowPlacementStep step) {
    return step == TorvaneWindowPlacementStep::left || step == TorvaneWindowPlacementStep::right ||
           step == TorvaneWindowPlacementStep::up || step == TorvaneWindowPlacementStep::down;
}

}  // namespace torvane
