/*
 * Builds the image source of an app's icon, asking the cached lookup first and the one that may
 * load only on a miss.
 */
#include "Features/AppShortcuts/Bindings/Views/AppShortcutsServices.hpp"

#include "Features/Shared/Views/AppIconImageProvider.hpp"

namespace torvane {

QString appIconSource(const AppShortcutsServices& services, const AppIdentity& identity) {
    std::optional<std::string> reference;
    if (services.cachedAppIcon) reference = services.cachedAppIcon(identity);
    if (!reference && services.appIcon) reference = services.appIcon(identity);
    return AppIconImageProvider::iconSource(reference.value_or(""));
}

}  // namespace torvane
