#pragma once

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Settings/ShortcutModifierSet.hpp"

namespace torvane {

// The keyboard tools the program looks for: a launcher, a key remapper and a Hyper key app.
enum class ExternalShortcutToolID { raycast, karabinerElements, hyperkey };

// "raycast", "karabinerElements", "hyperkey".
std::string_view rawValue(ExternalShortcutToolID id);
std::optional<ExternalShortcutToolID> externalShortcutToolIDFromRawValue(std::string_view text);

struct ExternalShortcutTool {
    ExternalShortcutToolID id = ExternalShortcutToolID::raycast;
    std::string displayName;
    // Bundle identifiers of the tool's apps; may be empty.
    std::set<std::string> bundleIdentifiers;
    // Texts that identify the tool's apps by name.
    std::set<std::string> appNameHints;
    // The modifiers suggested for shortcuts when the tool is found.
    std::optional<ShortcutModifierSet> suggestedModifiers;

    // Whether an app with this bundle identifier and name is one of the tool's: an exact bundle
    // identifier when both have one, else a name containing a hint, ignoring case.
    bool matches(const std::optional<std::string>& bundleIdentifier, std::string_view localizedName) const;

    bool operator==(const ExternalShortcutTool&) const = default;
};

// Raycast, Karabiner-Elements and Hyperkey, in this order.
std::span<const ExternalShortcutTool> knownExternalShortcutTools();

// A known tool found running or installed.
struct DetectedShortcutTool {
    ExternalShortcutTool tool;
    bool isRunning = false;
    bool isInstalled = false;
    // "running" and/or "installed", in this order.
    std::vector<std::string> evidence;

    ExternalShortcutToolID id() const { return tool.id; }

    bool operator==(const DetectedShortcutTool&) const = default;
};

}  // namespace torvane
