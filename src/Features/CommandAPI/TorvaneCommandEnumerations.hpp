#pragma once

#include <array>
#include <string_view>

#include "Settings/RawValueEnum.hpp"

namespace torvane {

// The enumerations of the command protocol. Each travels as a fixed, case-sensitive text in JSON,
// URLs and terminal commands alike: the case name, except the four combine steps and the two
// display changes, which are hyphenated ("combine-left", "add-display"). `fromRawValue<E>(text)` gives the case of a text, exactly.

// The command kinds; the payload of a command sits under the key that equals its text.
// `settings` opens the settings window (how a second start without a session bus brings the program forward).
enum class TorvaneCommand { status, apps, focus, finder, profiles, window, workspace, shortcut, regression, desktop, settings };
enum class TorvaneFinderAction { list, focus };
enum class TorvaneProfilesAction { list, current, use };
enum class TorvaneWindowAction { maximize, restore, center, resize, place, cycle, history };
enum class TorvaneWindowResizeDirection { larger, smaller };
enum class TorvaneWindowPlacementStep {
    left,
    right,
    up,
    down,
    combineLeft,
    combineRight,
    combineUp,
    combineDown,
    larger,
    smaller,
};
enum class TorvaneWindowHistoryDirection { back, forward };
enum class TorvaneTemporaryShortcutTarget { app, window };
enum class TorvaneRegressionAction { list, run, status, stop };
// Changes to the simulated desktop the program runs on (never the real one).
enum class TorvaneDesktopAction { displays, addDisplay, removeDisplay };
// A workspace command without an action cycles, as every workspace command once did.
enum class TorvaneWorkspaceAction { cycle, show, list };

std::string_view rawValue(TorvaneCommand value);
std::string_view rawValue(TorvaneFinderAction value);
std::string_view rawValue(TorvaneProfilesAction value);
std::string_view rawValue(TorvaneWindowAction value);
std::string_view rawValue(TorvaneWindowResizeDirection value);
std::string_view rawValue(TorvaneWindowPlacementStep value);
std::string_view rawValue(TorvaneWindowHistoryDirection value);
std::string_view rawValue(TorvaneTemporaryShortcutTarget value);
std::string_view rawValue(TorvaneRegressionAction value);
std::string_view rawValue(TorvaneDesktopAction value);
std::string_view rawValue(TorvaneWorkspaceAction value);

// A placement recipe must begin by moving the selection somewhere.
bool isMoveStep(TorvaneWindowPlacementStep step);

template <>
struct EnumCases<TorvaneCommand> {
    static constexpr std::array all{TorvaneCommand::status,   TorvaneCommand::apps,      TorvaneCommand::focus,
                                    TorvaneCommand::finder,   TorvaneCommand::profiles,  TorvaneCommand::window,
                                    TorvaneCommand::workspace, TorvaneCommand::shortcut, TorvaneCommand::regression,
                                    TorvaneCommand::desktop,  TorvaneCommand::settings};
};
template <>
struct EnumCases<TorvaneWorkspaceAction> {
    static constexpr std::array all{TorvaneWorkspaceAction::cycle, TorvaneWorkspaceAction::show,
                                    TorvaneWorkspaceAction::list};
};
template <>
struct EnumCases<TorvaneFinderAction> {
    static constexpr std::array all{TorvaneFinderAction::list, TorvaneFinderAction::focus};
};
template <>
struct EnumCases<TorvaneProfilesAction> {
    static constexpr std::array all{TorvaneProfilesAction::list, TorvaneProfilesAction::current,
                                    TorvaneProfilesAction::use};
};
template <>
struct EnumCases<TorvaneWindowAction> {
    static constexpr std::array all{TorvaneWindowAction::maximize, TorvaneWindowAction::restore,
                                    TorvaneWindowAction::center,   TorvaneWindowAction::resize,
                                    TorvaneWindowAction::place,    TorvaneWindowAction::cycle,
                                    TorvaneWindowAction::history};
};
template <>
struct EnumCases<TorvaneWindowResizeDirection> {
    static constexpr std::array all{TorvaneWindowResizeDirection::larger, TorvaneWindowResizeDirection::smaller};
};
template <>
struct EnumCases<TorvaneWindowPlacementStep> {
    static constexpr std::array all{
        TorvaneWindowPlacementStep::left,         TorvaneWindowPlacementStep::right,
        TorvaneWindowPlacementStep::up,           TorvaneWindowPlacementStep::down,
        TorvaneWindowPlacementStep::combineLeft,  TorvaneWindowPlacementStep::combineRight,
        TorvaneWindowPlacementStep::combineUp,    TorvaneWindowPlacementStep::combineDown,
        TorvaneWindowPlacementStep::larger,       TorvaneWindowPlacementStep::smaller};
};
template <>
struct EnumCases<TorvaneWindowHistoryDirection> {
    static constexpr std::array all{TorvaneWindowHistoryDirection::back, TorvaneWindowHistoryDirection::forward};
};
template <>
struct EnumCases<TorvaneTemporaryShortcutTarget> {
    static constexpr std::array all{TorvaneTemporaryShortcutTarget::app, TorvaneTemporaryShortcutTarget::window};
};
template <>
struct EnumCases<TorvaneRegressionAction> {
    static constexpr std::array all{TorvaneRegressionAction::list, TorvaneRegressionAction::run,
                                    TorvaneRegressionAction::status, TorvaneRegressionAction::stop};
};
template <>
struct EnumCases<TorvaneDesktopAction> {
    static constexpr std::array all{TorvaneDesktopAction::displays, TorvaneDesktopAction::addDisplay,
                                    TorvaneDesktopAction::removeDisplay};
};

}  // namespace torvane
