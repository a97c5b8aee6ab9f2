#pragma once

#include <QString>
#include <QVariantMap>

#include "Settings/SettingsEnumerations.hpp"
#include "Settings/ShortcutModifierSet.hpp"

namespace torvane {

// The values with which an owner hands a shortcut to the shared recorder and takes one back.

// {"command", "control", "option", "shift"} for the recorders' shared modifiers.
inline QVariantMap modifierMap(const ShortcutModifierSet& modifiers) {
    return {{QStringLiteral("command"), modifiers.command},
            {QStringLiteral("control"), modifiers.control},
            {QStringLiteral("option"), modifiers.option},
            {QStringLiteral("shift"), modifiers.shift}};
}

// "base" or "second".
inline QString layerName(HyperShortcutLayer layer) {
    return layer == HyperShortcutLayer::second ? QStringLiteral("second") : QStringLiteral("base");
}

// The recorder's layer index (0 base, 1 second).
inline HyperShortcutLayer layerFromIndex(int layer) { return layer == 1 ? HyperShortcutLayer::second : HyperShortcutLayer::base; }

}  // namespace torvane
