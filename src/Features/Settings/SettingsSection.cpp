#include "Features/Settings/SettingsSection.hpp"

namespace torvane {

namespace {

struct SectionTexts {
    std::string_view rawValue;
    std::string_view title;
    std::string_view slug;
};

constexpr SectionTexts texts(SettingsSection section) {
    switch (section) {
    case SettingsSection::welcome: return {"welcome", "Welcome", "welcome"};
    case SettingsSection::general: return {"general", "General", "general"};
    case SettingsSection::apps: return {"apps", "Apps", "apps"};
    case SettingsSection::shortcuts: return {"shortcuts", "Shortcuts", "shortcuts"};
    case SettingsSection::layout: return {"layout", "Layout", "layout"};
    case SettingsSection::automation: return {"automation", "Automation", "automation"};
    case SettingsSection::permissions: return {"permissions", "Permissions", "permissions"};
    case SettingsSection::feedback: return {"feedback", "Feedback", "feedback"};
    case SettingsSection::advanced: return {"advanced", "Advanced", "advanced"};
    case SettingsSection::shortcutReplay: return {"shortcutReplay", "Shortcut Replay", "shortcut-replay"};
    case SettingsSection::regression: return {"regression", "Regression", "regression"};
    }
    return {"welcome", "Welcome", "welcome"};
}

}  // namespace

std::string_view rawValue(SettingsSection section) { return texts(section).rawValue; }
std::string_view title(SettingsSection section) { return texts(section).title; }
std::string_view slug(SettingsSection section) { return texts(section).slug; }

}  // namespace torvane
