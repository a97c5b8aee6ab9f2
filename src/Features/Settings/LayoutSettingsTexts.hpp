#pragma once

#include <string>
#include <string_view>

#include "Settings/Layout/WindowLayoutGap.hpp"
#include "Settings/Layout/WindowResizeEdgeBehavior.hpp"
#include "Settings/Layout/WindowResizeGridDensity.hpp"
#include "Settings/SettingsEnumerations.hpp"
#include "Settings/TidyUpSettings.hpp"

namespace torvane {

struct AppSettings;
class SettingsStore;

// The option titles of the Layout page's menus.
std::string_view optionTitle(QuickLayoutAppearance appearance);
std::string_view optionTitle(LayoutCreatorFocusBehavior behavior);
std::string_view optionTitle(WindowResizeEdgeBehavior behavior);
std::string_view optionTitle(WindowResizeGridDensity density);
// "None (0 pt)", "Compact (8 pt)", "Standard (16 pt)", "Spacious (24 pt)", "Generous (32 pt)".
std::string optionTitle(WindowLayoutGap gap);

// The three texts of a Tidy Up rule's row and info sheet.
std::string_view ruleTitle(TidyUpRule rule);
// "More about " and the title: the tooltip and spoken name of the row's info button.
std::string ruleInfoButtonLabel(TidyUpRule rule);
std::string_view ruleExplanation(TidyUpRule rule);

// A duration in seconds as whole milliseconds, halves away from zero: 0.15 gives "150 ms". A
// value that is no finite number (which the store never keeps) gives "— ms".
std::string millisecondText(double seconds);

// What the layout action key is called while it is Shift: "Right Shift" when the second Hyper
// layer is on, the built-in Hyper key is on and Shift is not among the Hyper modifiers (Left
// Shift then selects the second layer), "Shift" otherwise.
std::string_view defaultLayoutActionKeyName(const AppSettings& settings);

// Whether the custom layout action key's key code is held by another shortcut on the base layer.
// Shift never conflicts; the same key code on the second layer does not either.
bool isLayoutActionKeyConflicting(const SettingsStore& store);

}  // namespace torvane
