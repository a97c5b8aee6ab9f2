#include "Features/AppShortcuts/Bindings/Views/AppShortcutsServices.hpp"

#include "Features/Shared/Views/AppIconImageProvider.hpp"

namespace torvane {

QString appIconSource(const AppShortcutsServices& services, const AppIdentity& identity) {
    std::optional<std::string> reference;
    if (services.cachedAppIcon) reference = services.cachedAppIcon(identity);
    if (!reference && services.appIcon) reference = services.appIcon(identity);
    return AppIconImageProvider::iconSource(reference.value_or(""));
}

QVariantMap modifierMap(const ShortcutModifierSet& modifiers) {
    return {{QStringLiteral("command"), modifiers.command},
            {QStringLiteral("control"), modifiers.control},
            {QStringLiteral("option"), modifiers.option},
            {QStringLiteral("shift"), modifiers.shift}};
}

QString layerName(HyperShortcutLayer layer) {
    return layer == HyperShortcutLayer::second ? QStringLiteral("second") : QStringLiteral("base");
}

HyperShortcutLayer layerFromIndex(int layer) { return layer == 1 ? HyperShortcutLayer::second : HyperShortcutLayer::base; }

}  // namespace torvane
