#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Hotkeys/CapsLockHyperKeyStatus.hpp"
#include "Settings/SettingsEnumerations.hpp"

namespace torvane {

// What the Hyper set-up page reads: the settings' choice of key, the built-in key's status and
// the other keyboard tools found on this machine (their display names, in the detector's order).
struct WelcomeHyperSetupFacts {
    bool usesBuiltInKey = true;
    BuiltInHyperKeySource source = BuiltInHyperKeySource::capsLock;
    CapsLockHyperKeyStatus status = CapsLockHyperKeyStatus::disabled;
    std::vector<std::string> detectedToolNames;
};

// The page's texts and its status card, all derived afresh from the facts.
struct WelcomeHyperSetupContent {
    std::string subtitle;
    // The status card is green when ready, orange when the key needs the user.
    bool isReady = false;
    std::string statusHeadline;
    std::string statusSymbol;
    // Under the headline, when the key is not ready.
    std::optional<std::string> statusDetail;
    // The request and open buttons, only while the key waits for the permission.
    bool offersPermissionActions = false;
    // "Torvane found ... .", only when other keyboard tools were found.
    std::optional<std::string> toolsSentence;

    bool operator==(const WelcomeHyperSetupContent&) const = default;
};

WelcomeHyperSetupContent welcomeHyperSetupContent(const WelcomeHyperSetupFacts& facts);

// Names joined as an English list: "A", "A and B", "A, B, and C".
std::string welcomeJoinedList(const std::vector<std::string>& names);

}  // namespace torvane
