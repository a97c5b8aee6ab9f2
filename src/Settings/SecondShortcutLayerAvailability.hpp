#pragma once

#include <optional>
#include <string>

namespace torvane {

struct AppSettings;

// Whether second-layer shortcuts can be used under the current settings.
enum class SecondShortcutLayerAvailability { available, off, requiresBuiltInHyperKey, blockedByShiftModifier };

// Decided in this order: the layer switch, the built-in Hyper key, Shift in the app chord.
SecondShortcutLayerAvailability secondShortcutLayerAvailability(const AppSettings& settings);

// The localized reason the layer cannot be used; nothing when it can.
std::optional<std::string> unavailableReason(SecondShortcutLayerAvailability availability);

}  // namespace torvane
