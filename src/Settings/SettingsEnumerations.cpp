#include "Settings/SettingsEnumerations.hpp"

#include "Foundation/Localization.hpp"

namespace torvane {

std::string displayName(BuiltInHyperKeySource source) {
    // The key is named as the desktop names its modifiers everywhere else: Command of the settings is Super.
    return localized(source == BuiltInHyperKeySource::capsLock ? "Caps Lock" : "Right Super");
}

}  // namespace torvane
