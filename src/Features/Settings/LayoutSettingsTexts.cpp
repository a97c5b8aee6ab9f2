/*
 * Supplies the English wording of the Layout page and two answers about the layout action key.
 * Menu titles and rule texts come from switches over the enum value, while the gap title and the
 * millisecond text are formatted from numbers. The key's name depends only on the settings passed
 * in; the conflict check asks the store's shortcut topology. Nothing is cached, so a caller asks
 * again after a change.
 */
#include "Features/Settings/LayoutSettingsTexts.hpp"

#include <cmath>

#include <fmt/format.h>

#include "Settings/SettingsStore.hpp"

namespace torvane {

std::string_view optionTitle(QuickLayoutAppearance appearance) {
    switch (appearance) {
    case QuickLayoutAppearance::overlay: return "Overlay";
    case QuickLayoutAppearance::compact: return "Compact";
    }
    // Reached only by a value that no case names. With no default in the switch, a compiler that
    // warns about unhandled enumerators can point out a newly added one.
    return "";
}

std::string_view optionTitle(LayoutCreatorFocusBehavior behavior) {
    switch (behavior) {
    case LayoutCreatorFocusBehavior::focusNextWindow: return "Focus next window";
    case LayoutCreatorFocusBehavior::keepPlacedWindowFocused: return "Keep placed window focused";
    case LayoutCreatorFocusBehavior::assignNewlyFocusedWindows: return "Assign newly focused windows";
    }
    return "";
}

std::string_view optionTitle(WindowResizeEdgeBehavior behavior) {
    switch (behavior) {
    case WindowResizeEdgeBehavior::adaptive: return "Adapt to edges";
    case WindowResizeEdgeBehavior::resizeBothDimensions: return "Resize both dimensions";
    case WindowResizeEdgeBehavior::ignoreEdges: return "Ignore edges";
    }
    return "";
}

std::string_view optionTitle(WindowResizeGridDensity density) {
    switch (density) {
    case WindowResizeGridDensity::coarse: return "Coarse";
    case WindowResizeGridDensity::standard: return "Standard";
    case WindowResizeGridDensity::fine: return "Fine";
    }
    return "";
}

std::string optionTitle(WindowLayoutGap gap) {
    std::string_view leading;
    // The opening bracket is part of the leading text; the format call below adds the number, the
    // unit and the closing bracket.
    switch (gap) {
    case WindowLayoutGap::none: leading = "None ("; break;
    case WindowLayoutGap::compact: leading = "Compact ("; break;
    case WindowLayoutGap::standard: leading = "Standard ("; break;
    case WindowLayoutGap::spacious: leading = "Spacious ("; break;
    case WindowLayoutGap::generous: leading = "Generous ("; break;
    }
    // The integer cast keeps a decimal fraction out of the title, so 8 points read "8 pt".
    return fmt::format("{}{} pt)", leading, static_cast<long long>(points(gap)));
}

namespace {

// Keeps both texts of a rule side by side, so a new rule needs one entry in one switch. The views
// point at string literals, which live as long as the program.
struct RuleTexts {
    std::string_view title;
    std::string_view explanation;
};

RuleTexts ruleTexts(TidyUpRule rule) {
    switch (rule) {
    case TidyUpRule::commonLayouts:
        return {"Fix common layouts",
                "Use this when a window is almost maximized, half-screen, or in a corner. Tidy Up snaps it back to the "
                "matching Torvane layout, including your gap setting."};
    case TidyUpRule::offscreenWindows:
        return {"Bring windows on screen",
                "Moves a window back inside the usable screen area when part of it is hanging off an edge."};
    case TidyUpRule::oversizedWindows:
        return {"Fit oversized windows",
                "Shrinks a window that is too large for the current display. The window keeps its shape as much as "
                "possible."};
    case TidyUpRule::tinyOverlaps:
        return {"Clear tiny overlaps",
                "Fixes split-looking windows that overlap by a few pixels. Tidy Up restores the normal gap between "
                "them."};
    case TidyUpRule::splitGaps:
        return {"Even out split gaps",
                "Fixes split-looking windows when the space between them is a little too small or too wide."};
    case TidyUpRule::nearbyEdges:
        return {"Align nearby edges",
                "Lines up window edges that are already very close, such as two left edges that are a few pixels "
                "apart."};
    case TidyUpRule::outerScreenGaps:
        return {"Clear outer screen gaps",
                "Moves freeform windows inward when they sit inside the outer screen gap. It does not change the gaps "
                "between split windows."};
    }
    // Two empty views, for a value that no case names.
    return {};
}

}  // namespace

// The returned view stays valid although the RuleTexts it is read from is a temporary, because the
// characters belong to a literal.
std::string_view ruleTitle(TidyUpRule rule) { return ruleTexts(rule).title; }

// The title becomes a std::string first, since a literal and a string_view cannot be joined with
// +.
std::string ruleInfoButtonLabel(TidyUpRule rule) { return "More about " + std::string(ruleTitle(rule)); }

std::string_view ruleExplanation(TidyUpRule rule) { return ruleTexts(rule).explanation; }

std::string millisecondText(double seconds) {
    // Has to precede the cast below: converting NaN or infinity to an integer is undefined
    // behaviour.
    if (!std::isfinite(seconds)) return "— ms";
    // Rounds before the cast, which by itself would cut off the fraction: 0.0126 seconds are 12.6
    // and become "13 ms", not "12 ms".
    return fmt::format("{} ms", static_cast<long long>(std::round(seconds * 1000)));
}

std::string_view defaultLayoutActionKeyName(const AppSettings& settings) {
    // A label showing this name has to be refreshed when any of these three settings changes. If
    // Shift is itself a Hyper modifier, the name is plain "Shift" even with the second layer on.
    const bool requiresRightShift =
        settings.isSecondHyperLayerEnabled && settings.usesInternalHyperKey && !settings.appShortcutModifiers.shift;
    return requiresRightShift ? "Right Shift" : "Shift";
}

bool isLayoutActionKeyConflicting(const SettingsStore& store) {
    const auto& customKey = store.settings().layoutActionKey.customKey();
    // No custom key means the action key is Shift, so the topology is not asked at all.
    if (!customKey) return false;
    // The topology tells whether the key code is free, hence the negation. The question is put in
    // the name of the action key as owner.
    return !store.shortcuts().shortcutTopology().isAvailable(customKey->keyCode, HyperShortcutLayer::base,
                                                 ShortcutTopology::Owner::layoutActionKey());
}

}  // namespace torvane
