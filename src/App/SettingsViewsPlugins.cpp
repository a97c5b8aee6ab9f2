#include "App/SettingsViewsPlugins.hpp"

#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Torvane_SharedPlugin)
Q_IMPORT_QML_PLUGIN(Torvane_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Torvane_AppShortcutsPlugin)
Q_IMPORT_QML_PLUGIN(Torvane_CommandAPIPlugin)
Q_IMPORT_QML_PLUGIN(Torvane_ShortcutReplayPlugin)
Q_IMPORT_QML_PLUGIN(Torvane_RegressionPlugin)
Q_IMPORT_QML_PLUGIN(Torvane_FeedbackPlugin)
Q_IMPORT_QML_PLUGIN(Torvane_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Torvane_PanelsPlugin)

// The modules' type registrations, generated beside their static libraries.
void qml_register_types_Torvane_Shared();
void qml_register_types_Torvane_Settings();
void qml_register_types_Torvane_AppShortcuts();
void qml_register_types_Torvane_CommandAPI();
void qml_register_types_Torvane_ShortcutReplay();
void qml_register_types_Torvane_Regression();
void qml_register_types_Torvane_Feedback();
void qml_register_types_Torvane_Onboarding();

namespace torvane {

void importSettingsViews() {
    // A QML file's own module is imported without its plugin, so its C++ types must be registered
    // before the first file loads: taking the functions' addresses links their registrations in,
    // which run as the program starts.
    volatile auto shared = &qml_register_types_Torvane_Shared;
    volatile auto settings = &qml_register_types_Torvane_Settings;
    volatile auto appShortcuts = &qml_register_types_Torvane_AppShortcuts;
    volatile auto commandAPI = &qml_register_types_Torvane_CommandAPI;
    volatile auto shortcutReplay = &qml_register_types_Torvane_ShortcutReplay;
    volatile auto regression = &qml_register_types_Torvane_Regression;
    volatile auto feedback = &qml_register_types_Torvane_Feedback;
    volatile auto onboarding = &qml_register_types_Torvane_Onboarding;
    static_cast<void>(shared);
    static_cast<void>(settings);
    static_cast<void>(appShortcuts);
    static_cast<void>(commandAPI);
    static_cast<void>(shortcutReplay);
    static_cast<void>(regression);
    static_cast<void>(feedback);
    static_cast<void>(onboarding);
}

}  // namespace torvane
