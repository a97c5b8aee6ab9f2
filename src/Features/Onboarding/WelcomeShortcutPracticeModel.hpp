#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Features/Onboarding/WelcomeOnboardingJourney.hpp"
#include "Features/Onboarding/WelcomePracticeProgressItem.hpp"
#include "Features/Switching/AppSwitchCoordinatorActivity.hpp"
#include "Platform/Applications/InstalledAppSnapshot.hpp"
#include "Platform/Hotkeys/ShortcutRegistrationFailure.hpp"
#include "Settings/AppSettings.hpp"
#include "Settings/ShortcutConflict.hpp"
#include "Settings/ShortcutNaming.hpp"

namespace torvane {

// The first-shortcut practice: pick an app, give it a key (stored at once as an ordinary app
// shortcut), press the new shortcut. The raw value of a step is the index of its progress tile.
enum class WelcomeShortcutPracticeStep { chooseApp = 0, recordKey = 1, pressShortcut = 2, complete = 3 };
std::optional<WelcomeShortcutPracticeStep> welcomeShortcutPracticeStep(int rawValue);

// What the practice reads of the program at one moment: the installed apps, the settings with their
// conflicts, the last registration pass, and how shortcuts are spelled.
struct WelcomeShortcutPracticeSources {
    std::vector<InstalledAppSnapshot> installedApps;
    AppSettings settings;
    std::vector<ShortcutConflict> conflicts;
    std::vector<ShortcutRegistrationFailure> registrationFailures;
    ShortcutNaming naming;
};

// The first of the bindings (in display order) that names the installed app: by location when the
// binding is, else by desktop-entry id, else (for an app without one) by name.
std::optional<AppBinding> welcomeBindingFor(const InstalledAppSnapshot& app, const std::vector<AppBinding>& sortedBindings);
// The key the user presses as Hyper: the built-in key's display name ("Caps Lock", "Right
// Command"), or "Hyper" when another tool makes the Hyper key.
std::string welcomeHyperKeyName(const AppSettings& settings);
// The practice shortcut as the texts spell it: "Caps Lock + K", "Caps Lock + Left Shift + K" with
// the built-in key; the app shortcut chord through the naming table otherwise ("Ctrl+Alt+Super+K").
// Without a binding the key reads "key".
std::string welcomeShortcutText(const AppSettings& settings, const std::optional<AppBinding>& binding,
                                const ShortcutNaming& naming);

// What the host is told and what the page does after one change.
struct WelcomeShortcutPracticeEffects {
    // A summary (the practice completed) or none (the summary is withdrawn); unset: nothing to tell.
    std::optional<std::optional<WelcomeAppShortcutSummary>> report;
    // The switch of the practice shortcut ended: the settings window comes back a moment later.
    bool bringsSettingsBack = false;

    bool operator==(const WelcomeShortcutPracticeEffects&) const = default;
};

struct WelcomeShortcutPracticeModel;

// What the practice's state means against the program's state now.
struct WelcomeShortcutPracticeFacts {
    std::optional<InstalledAppSnapshot> selectedApp;
    std::optional<AppBinding> selectedBinding;
    bool selectedBindingHasConflict = false;
    bool selectedBindingHasRegistrationFailure = false;
    // An app with a desktop-entry id is chosen: only such an app can take a shortcut.
    bool canRecordKey = false;
    std::string hyperKeyName;
    // The summary's text once complete, else the live spelling.
    std::string shortcutText;

    static WelcomeShortcutPracticeFacts of(const WelcomeShortcutPracticeModel& practice,
                                           const WelcomeShortcutPracticeSources& sources);
};

// The step that follows choosing the app or recording its key: trying the shortcut when the app
// has one that is free and registered, else recording one.
WelcomeShortcutPracticeStep welcomeShortcutPracticeNextStep(const InstalledAppSnapshot& app,
                                                            const WelcomeShortcutPracticeSources& sources);

// The practice's state, a plain value the page owns. Every step change goes through `goToStep`.
struct WelcomeShortcutPracticeModel {
    WelcomeShortcutPracticeStep step = WelcomeShortcutPracticeStep::chooseApp;
    // The identity key of the chosen app.
    std::optional<std::string> selectedAppID;
    std::optional<WelcomeAppShortcutSummary> completedSummary;
    // The practice shortcut fired and its switch has not ended.
    bool isAwaitingSwitchResult = false;
    bool switchAttemptFailed = false;
    WelcomePracticeNavigationDirection navigationDirection = WelcomePracticeNavigationDirection::forward;

    // A page opened with the summary of an earlier run starts complete, its app chosen.
    static WelcomeShortcutPracticeModel starting(const std::optional<WelcomeAppShortcutSummary>& initialSummary);

    WelcomeShortcutPracticeEffects goToStep(WelcomeShortcutPracticeStep target);
    // The picker chose an app; `next` is the step after it (`welcomeShortcutPracticeNextStep`).
    WelcomeShortcutPracticeEffects selectApp(const InstalledAppSnapshot& app, WelcomeShortcutPracticeStep next);
    // The settings took the recorded key and the shortcuts were registered again; `next` as above.
    WelcomeShortcutPracticeEffects keyRecorded(WelcomeShortcutPracticeStep next);
    // A done tile was chosen: back to its step; anything else changes nothing.
    WelcomeShortcutPracticeEffects selectCompletedStep(int index);
    // The installed apps changed: a chosen app that went (while no rescan runs) clears the choice.
    WelcomeShortcutPracticeEffects validateSelection(const std::vector<InstalledAppSnapshot>& installedApps,
                                                     bool isRescanning);
    // One activity of the switching hub while the page is active. Only the practice shortcut's own
    // firing counts, and only while the page waits for it.
    WelcomeShortcutPracticeEffects handle(const AppSwitchCoordinatorActivity::Kind& activity,
                                          const WelcomeShortcutPracticeFacts& facts);

    // The tiles: "Pick an app", "Give it a key", "Try it".
    static const std::vector<WelcomePracticeProgressItem>& progressItems();

    bool operator==(const WelcomeShortcutPracticeModel&) const = default;
};

// The card of the current step and the listening indicator's texts, all localized.
struct WelcomeShortcutPracticeCard {
    std::string title;
    std::string text;
    // Under the recorder: "Key already used" or "Key unavailable"; empty otherwise.
    std::string recordKeyNotice;
    std::string indicatorLabel;
    std::string indicatorEmphasis;
    std::string indicatorSymbol;

    bool operator==(const WelcomeShortcutPracticeCard&) const = default;
};
WelcomeShortcutPracticeCard welcomeShortcutPracticeCard(const WelcomeShortcutPracticeModel& practice,
                                                        const WelcomeShortcutPracticeFacts& facts);

}  // namespace torvane
