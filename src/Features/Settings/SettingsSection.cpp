/*
 * Holds the fixed texts, symbol and tint of the settings pages in one switch and builds the
 * sidebar's list of pages. The small accessors each pick one field from that switch, so a page is
 * described in a single place. The string views they return point at literals and stay valid for
 * the whole run. The sidebar list depends only on its arguments and is built anew on each call, so
 * a caller asks again when one of them changes.
 */
#include "Features/Settings/SettingsSection.hpp"

namespace torvane {

namespace {

// The order of the fields matters: the rows below fill them by position, and as the first four
// share a type, swapped texts would still compile.
struct SectionTexts {
    std::string_view rawValue;
    std::string_view title;
    std::string_view slug;
    std::string_view symbol;
    SettingsTint tint;
};

// Raw value and slug are separate fields because they can differ: Shortcut Replay has
// "shortcutReplay" and "shortcut-replay".
constexpr SectionTexts texts(SettingsSection section) {
    switch (section) {
    case SettingsSection::welcome: return {"welcome", "Welcome", "welcome", "hyper.key", SettingsTint::yellow};
    case SettingsSection::general: return {"general", "General", "general", "gearshape", SettingsTint::gray};
    case SettingsSection::apps: return {"apps", "Apps", "apps", "square.grid.3x3", SettingsTint::blue};
    case SettingsSection::shortcuts: return {"shortcuts", "Shortcuts", "shortcuts", "keyboard", SettingsTint::purple};
    case SettingsSection::layout: return {"layout", "Layout", "layout", "macwindow", SettingsTint::indigo};
    case SettingsSection::automation: return {"automation", "Automation", "automation", "bolt", SettingsTint::yellow};
    case SettingsSection::permissions: return {"permissions", "Permissions", "permissions", "hand.raised", SettingsTint::orange};
    case SettingsSection::feedback: return {"feedback", "Feedback", "feedback", "envelope", SettingsTint::pink};
    case SettingsSection::advanced: return {"advanced", "Advanced", "advanced", "slider.horizontal.3", SettingsTint::cyan};
    case SettingsSection::shortcutReplay: return {"shortcutReplay", "Shortcut Replay", "shortcut-replay", "play.rectangle", SettingsTint::red};
    case SettingsSection::regression: return {"regression", "Regression", "regression", "checkmark.rectangle.stack", SettingsTint::purple};
    }
    // A value that no case names is shown as Welcome. This repeats the Welcome row, so the two
    // have to be changed together.
    return {"welcome", "Welcome", "welcome", "hyper.key", SettingsTint::yellow};
}

}  // namespace

std::string_view rawValue(SettingsSection section) { return texts(section).rawValue; }
std::string_view title(SettingsSection section) { return texts(section).title; }
std::string_view slug(SettingsSection section) { return texts(section).slug; }

SymbolImageSource systemImage(SettingsSection section) {
    const auto symbol = std::string(texts(section).symbol);
    // The choice hangs on the page, not on the symbol's name, so giving another page an image of
    // the program's own means extending this condition as well as its row.
    return section == SettingsSection::welcome ? SymbolImageSource::asset(symbol) : SymbolImageSource::system(symbol);
}

SettingsTint tint(SettingsSection section) { return texts(section).tint; }

std::string_view rawValue(SettingsTint tint) {
    switch (tint) {
    case SettingsTint::yellow: return "yellow";
    case SettingsTint::gray: return "gray";
    case SettingsTint::blue: return "blue";
    case SettingsTint::purple: return "purple";
    case SettingsTint::indigo: return "indigo";
    case SettingsTint::orange: return "orange";
    case SettingsTint::pink: return "pink";
    case SettingsTint::cyan: return "cyan";
    case SettingsTint::red: return "red";
    }
    // The fallback for a value that no case names is the neutral gray.
    return "gray";
}

std::vector<SettingsSection> sidebarSections(bool onboardingCompleted, bool shortcutReplayEnabled, AppVariant variant) {
    // Before onboarding is completed the list is empty whatever the other two arguments say, so
    // neither replay nor a debug build adds a page.
    if (!onboardingCompleted) return {};
    std::vector<SettingsSection> sections{SettingsSection::general,    SettingsSection::apps,
                                          SettingsSection::shortcuts,  SettingsSection::layout,
                                          SettingsSection::automation, SettingsSection::permissions,
                                          SettingsSection::feedback,   SettingsSection::advanced};
    // The order of the pushes is the order in the sidebar. The eight fixed pages come first, then
    // replay, then regression, so a debug build with replay on lists ten.
    if (shortcutReplayEnabled) sections.push_back(SettingsSection::shortcutReplay);
    // Names the variants that do get the page, so a variant added later goes without it until it
    // is listed here.
    if (variant == AppVariant::debug || variant == AppVariant::visualInspection) {
        sections.push_back(SettingsSection::regression);
    }
    return sections;
}

}  // namespace torvane
