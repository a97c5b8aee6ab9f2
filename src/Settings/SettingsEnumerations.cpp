#include "Settings/SettingsEnumerations.hpp"

#include "Foundation/Localization.hpp"

namespace torvane {

std::string displayName(BuiltInHyperKeySource source) {
    return localized(source == BuiltInHyperKeySource::capsLock ? "Caps Lock" : "Right Command");
}

}  // namespace torvane
