#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Features/Onboarding/WelcomeOnboardingJourney.hpp"
#include "Features/Settings/SettingsRouter.hpp"
#include "Features/Settings/SettingsSection.hpp"
#include "Platform/Accessibility/PermissionStatus.hpp"
#include "Platform/Hotkeys/CapsLockHyperKeyStatus.hpp"
#include "Settings/SettingsStore.hpp"
#include "Settings/Telemetry/TelemetrySignal.hpp"

namespace torvane {

// What the welcome knows of the machine while a page shows, as its last refresh read it.
struct WelcomeOnboardingFacts {
    PermissionStatus accessibilityStatus = PermissionStatus::deniedOrNotDetermined;
    bool isHyperKeyReady = false;
};

// Ready when the built-in Hyper key is switched off, or on and active; any other status of a
// switched-on key keeps the user on the set-up page.
bool isWelcomeHyperKeyReady(bool usesInternalHyperKey, CapsLockHyperKeyStatus status);

// The buttons under the pages. Titles are the English texts; the view localizes them.
struct WelcomeOnboardingBottomBarContent {
    bool showsBack = false;
    std::string primaryTitle;
    std::optional<std::string> secondaryTitle;
    bool isPrimaryEnabled = false;

    bool operator==(const WelcomeOnboardingBottomBarContent&) const = default;
};

WelcomeOnboardingBottomBarContent welcomeOnboardingBottomBar(const WelcomeOnboardingJourney& journey,
                                                            const WelcomeOnboardingFacts& facts);

// The header offers "Finish later" between the intro and the ready page.
bool offersFinishLater(WelcomeOnboardingPage page);
// The pages that read the permission and the Hyper key again every second while they show.
bool refreshesWhileShown(WelcomeOnboardingPage page);

enum class WelcomeOnboardingAction { back, primary, secondary, finishLater };

// What an action did beyond the journey: the signals to record, in order, and the settings page
// at which the welcome ends (none while it goes on).
struct WelcomeOnboardingActionOutcome {
    std::vector<TelemetrySignal> signals;
    std::optional<SettingsSection> completesAt;

    bool operator==(const WelcomeOnboardingActionOutcome&) const = default;
};

// Applies a button of the bottom bar or the header to the journey.
WelcomeOnboardingActionOutcome performWelcomeOnboardingAction(WelcomeOnboardingJourney& journey,
                                                             WelcomeOnboardingAction action,
                                                             const WelcomeOnboardingFacts& facts);

// What the first-shortcut page reports: the shortcut made and pressed, or none. The practice
// counts as completed (one signal) when a summary arrives where there was none.
std::vector<TelemetrySignal> reportWelcomeShortcutSummary(WelcomeOnboardingJourney& journey,
                                                          std::optional<WelcomeAppShortcutSummary> summary);
// What the window features page reports; completed (one signal) when it turns true.
std::vector<TelemetrySignal> reportWelcomeWindowPractice(WelcomeOnboardingJourney& journey, bool completed);

// "onboarding.step" with the action and the page's stage.
TelemetrySignal welcomeOnboardingStep(std::string_view action, WelcomeOnboardingPage page);

// Ends the welcome: the settings window is pointed at `section` first, then the flag is set, so
// the window's normal layout opens right there.
void completeWelcomeOnboarding(SettingsRouter& router, SettingsStore& settingsStore, SettingsSection section);

}  // namespace torvane
