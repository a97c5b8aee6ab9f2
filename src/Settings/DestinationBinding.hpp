#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Foundation/Uuid.hpp"
#include "Settings/FinderFolderReference.hpp"
#include "Settings/KeyBinding.hpp"
#include "Settings/SettingsEnumerations.hpp"

namespace torvane {

class SettingsValue;

// A Finder destination: a shortcut that opens or focuses one folder.
struct DestinationBinding {
    Uuid id;
    std::optional<std::string> customDisplayName;
    // Absent while it has no shortcut.
    std::optional<KeyBinding> keyBinding;
    HyperShortcutLayer shortcutLayer = HyperShortcutLayer::base;
    FinderFolderReference folder;

    bool operator==(const DestinationBinding&) const = default;

    // The custom name trimmed, else the folder's last path component trimmed, else the
    // localized "Folder".
    std::string displayName() const;

    static DestinationBinding decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

}  // namespace torvane
