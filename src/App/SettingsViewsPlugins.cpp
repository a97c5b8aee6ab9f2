#include "App/SettingsViewsPlugins.hpp"

#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Torvane_SharedPlugin)
Q_IMPORT_QML_PLUGIN(Torvane_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Torvane_PanelsPlugin)

// The modules' type registrations, generated beside their static libraries.
void qml_register_types_Torvane_Shared();
void qml_register_types_Torvane_Settings();

namespace torvane {

void importSettingsViews() {
    // A QML file's own module is imported without its plugin, so its C++ types must be registered
    // before the first file loads: taking the functions' addresses links their registrations in,
    // which run as the program starts.
    volatile auto shared = &qml_register_types_Torvane_Shared;
    volatile auto settings = &qml_register_types_Torvane_Settings;
    static_cast<void>(shared);
    static_cast<void>(settings);
}

}  // namespace torvane
