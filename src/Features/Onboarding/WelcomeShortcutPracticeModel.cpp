/*
 * Runs the first-shortcut practice by keeping a small stored state apart from facts worked out on
 * demand. WelcomeShortcutPracticeFacts::of joins the chosen app's id with the installed apps,
 * bindings, conflicts and registration failures, and both handle and the card read that result.
 * Once starting has set up the model, step changes pass through goToStep, which clears the switch
 * flags and withdraws the summary when the complete step is left. Each change returns effects that
 * the caller must act on, because the model itself notifies nobody.
 */
#include "Features/Onboarding/WelcomeShortcutPracticeModel.hpp"

#include <algorithm>
#include <type_traits>

#include "Foundation/Localization.hpp"
#include "Settings/ShortcutDisplayOrder.hpp"

namespace torvane {

namespace {

using PracticeStep = WelcomeShortcutPracticeStep;
using SwitchActivity = AppSwitchCoordinatorActivity;

// Sorts a copy, leaving the settings as they were. The order matters because welcomeBindingFor
// returns the first match, which decides between several bindings for one app.
std::vector<AppBinding> sortedBindings(const AppSettings& settings) {
    auto bindings = settings.bindings;
    sortAppBindingsByDisplayOrder(bindings);
    return bindings;
}

bool sameStandardizedPath(const std::optional<FileURL>& left, const std::optional<FileURL>& right) {
    // Two missing locations do not count as equal; both must be present before their standardized
    // paths are compared.
    return left && right && left->standardized().path() == right->standardized().path();
}

bool hasConflict(const AppBinding& binding, const std::vector<ShortcutConflict>& conflicts) {
    return std::ranges::any_of(conflicts, [&](const ShortcutConflict& conflict) { return conflict.bindingIDs.contains(binding.id); });
}

bool hasRegistrationFailure(const AppBinding& binding, const std::vector<ShortcutRegistrationFailure>& failures) {
    // Failures are matched by owner rather than by key, so one belonging to another binding or
    // another kind of shortcut is passed over.
    const auto owner = ShortcutRegistrationOwner::appBinding(binding.id);
    return std::ranges::any_of(failures, [&](const ShortcutRegistrationFailure& failure) { return failure.owner == owner; });
}

std::optional<InstalledAppSnapshot> installedApp(const std::vector<InstalledAppSnapshot>& apps, const std::string& id) {
    const auto found = std::ranges::find_if(apps, [&](const InstalledAppSnapshot& app) { return app.id() == id; });
    if (found == apps.end()) return std::nullopt;
    return *found;
}

}  // namespace

std::optional<WelcomeShortcutPracticeStep> welcomeShortcutPracticeStep(int rawValue) {
    // The bound 3 is the raw value of complete and must be raised if a step is added.
    if (rawValue < 0 || rawValue > 3) return std::nullopt;
    return static_cast<PracticeStep>(rawValue);
}

std::optional<AppBinding> welcomeBindingFor(const InstalledAppSnapshot& app, const std::vector<AppBinding>& sortedBindings) {
    for (const auto& binding : sortedBindings) {
        const auto& identity = binding.app;
        bool matches = false;
        // A binding with a location is judged by that alone: when the paths differ, there is no
        // second try by identifier or name.
        if (identity.bundleURL) {
            matches = sameStandardizedPath(app.bundleURL, identity.bundleURL);
        } else if (!app.usesBundleURLForIdentity) {
            // The name is compared only when neither side has an identifier, so an app that has
            // one does not match a binding known merely by the same name.
            matches = identity.bundleIdentifier ? app.bundleIdentifier == identity.bundleIdentifier
                                                : !app.bundleIdentifier && app.localizedName == identity.fallbackName;
        }
        if (matches) return binding;
    }
    return std::nullopt;
}

std::string welcomeHyperKeyName(const AppSettings& settings) {
    return settings.usesInternalHyperKey ? displayName(settings.builtInHyperKeySource) : localized("Hyper");
}

std::string welcomeShortcutText(const AppSettings& settings, const std::optional<AppBinding>& binding,
                                const ShortcutNaming& naming) {
    // Without a binding the text is a template on the base layer, such as "Hyper + key".
    const auto layer = binding ? binding->shortcutLayer : HyperShortcutLayer::base;
    const std::string key = binding ? KeyBinding::keyDisplayName(binding->keyBinding.key) : localized("key");
    if (!settings.usesInternalHyperKey) {
        // Another tool makes the Hyper chord: the user presses the app shortcut modifiers as named everywhere else.
        const auto prefix = naming.prefix(settings.appShortcutModifiers, layer);
        // An empty prefix falls through to the spelling below, where welcomeHyperKeyName yields
        // "Hyper" in this mode: K on the second layer reads "Hyper + Left Shift + K".
        if (!prefix.empty()) return prefix + key;
    }
    std::string text = welcomeHyperKeyName(settings);
    if (layer == HyperShortcutLayer::second) text += " + " + localized("Left Shift");
    return text + " + " + key;
}

WelcomeShortcutPracticeFacts WelcomeShortcutPracticeFacts::of(const WelcomeShortcutPracticeModel& practice,
                                                              const WelcomeShortcutPracticeSources& sources) {
    WelcomeShortcutPracticeFacts facts;
    const auto bindings = sortedBindings(sources.settings);
    if (practice.selectedAppID) {
        facts.selectedApp = installedApp(sources.installedApps, *practice.selectedAppID);
        if (facts.selectedApp) {
            facts.selectedBinding = welcomeBindingFor(*facts.selectedApp, bindings);
        } else {
            // The app may be gone from the installed list while its shortcut remains, so the
            // binding is looked up by identity key instead. In that case selectedApp stays empty
            // and the texts use their generic forms.
            const auto found = std::ranges::find_if(
                bindings, [&](const AppBinding& binding) { return binding.app.identityKey() == *practice.selectedAppID; });
            if (found != bindings.end()) facts.selectedBinding = *found;
        }
    }
    if (facts.selectedBinding) {
        facts.selectedBindingHasConflict = hasConflict(*facts.selectedBinding, sources.conflicts);
        facts.selectedBindingHasRegistrationFailure = hasRegistrationFailure(*facts.selectedBinding, sources.registrationFailures);
    }
    // An identifier that is present but empty is refused just like a missing one.
    facts.canRecordKey = facts.selectedApp && facts.selectedApp->bundleIdentifier && !facts.selectedApp->bundleIdentifier->empty();
    facts.hyperKeyName = welcomeHyperKeyName(sources.settings);
    // A completed summary keeps the spelling that was actually pressed, even if the settings
    // change afterwards.
    facts.shortcutText = practice.completedSummary ? practice.completedSummary->shortcutText
                                                   : welcomeShortcutText(sources.settings, facts.selectedBinding, sources.naming);
    return facts;
}

WelcomeShortcutPracticeStep welcomeShortcutPracticeNextStep(const InstalledAppSnapshot& app,
                                                            const WelcomeShortcutPracticeSources& sources) {
    const auto binding = welcomeBindingFor(app, sortedBindings(sources.settings));
    // A shortcut that exists but conflicts or failed to register also leads to recordKey, where
    // the card's notice gives the reason.
    if (!binding || hasConflict(*binding, sources.conflicts) || hasRegistrationFailure(*binding, sources.registrationFailures)) {
        return PracticeStep::recordKey;
    }
    return PracticeStep::pressShortcut;
}

WelcomeShortcutPracticeModel WelcomeShortcutPracticeModel::starting(const std::optional<WelcomeAppShortcutSummary>& initialSummary) {
    WelcomeShortcutPracticeModel practice;
    if (initialSummary) {
        practice.step = PracticeStep::complete;
        // Restoring the id lets the facts find the app and its binding again, as if it had just
        // been chosen.
        practice.selectedAppID = initialSummary->appID;
        practice.completedSummary = initialSummary;
    }
    return practice;
}

WelcomeShortcutPracticeEffects WelcomeShortcutPracticeModel::goToStep(WelcomeShortcutPracticeStep target) {
    WelcomeShortcutPracticeEffects effects;
    // Must run while step still holds the old value, since it detects leaving the complete step.
    if (step == PracticeStep::complete && target != PracticeStep::complete) {
        completedSummary.reset();
        // The outer optional is set and the inner one is empty, which means "withdraw"; leaving
        // the outer one unset would mean there is nothing to tell.
        effects.report = std::optional<WelcomeAppShortcutSummary>{};
    }
    // Cleared on every change of step, so neither a pending switch nor an old failure carries over
    // to the next card.
    isAwaitingSwitchResult = false;
    switchAttemptFailed = false;
    // Also needs the old step, so it comes before the assignment. Going from complete (3) to
    // recordKey (1) is backward; going to the same step counts as forward.
    navigationDirection = static_cast<int>(target) < static_cast<int>(step) ? WelcomePracticeNavigationDirection::backward
                                                                            : WelcomePracticeNavigationDirection::forward;
    step = target;
    return effects;
}

WelcomeShortcutPracticeEffects WelcomeShortcutPracticeModel::selectApp(const InstalledAppSnapshot& app, WelcomeShortcutPracticeStep next) {
    completedSummary.reset();
    selectedAppID = app.id();
    auto effects = goToStep(next);
    // Choosing an app always withdraws a summary the host may hold.
    effects.report = std::optional<WelcomeAppShortcutSummary>{};
    return effects;
}

WelcomeShortcutPracticeEffects WelcomeShortcutPracticeModel::keyRecorded(WelcomeShortcutPracticeStep next) {
    // goToStep drops the summary only when it leaves the complete step, so it is cleared here
    // whatever the current step is. The chosen app is kept.
    completedSummary.reset();
    auto effects = goToStep(next);
    // Set after goToStep because that call may return no report, for instance when moving from
    // recordKey to pressShortcut.
    effects.report = std::optional<WelcomeAppShortcutSummary>{};
    return effects;
}

WelcomeShortcutPracticeEffects WelcomeShortcutPracticeModel::selectCompletedStep(int index) {
    const auto target = welcomeShortcutPracticeStep(index);
    // Only steps strictly before the current one qualify: at pressShortcut (2), tiles 0 and 1 go
    // back while tile 2 does nothing.
    if (!target || index >= static_cast<int>(step)) return {};
    return goToStep(*target);
}

WelcomeShortcutPracticeEffects WelcomeShortcutPracticeModel::validateSelection(const std::vector<InstalledAppSnapshot>& installedApps,
                                                                                 bool isRescanning) {
    // A completed practice keeps its app even after that app is removed. During a rescan the
    // choice is left alone, so a missing app is noticed only by a later call with isRescanning
    // false.
    if (step == PracticeStep::complete || !selectedAppID || isRescanning) return {};
    if (installedApp(installedApps, *selectedAppID)) return {};
    selectedAppID.reset();
    // The complete step was ruled out above, so this returns no report.
    return goToStep(PracticeStep::chooseApp);
}

WelcomeShortcutPracticeEffects WelcomeShortcutPracticeModel::handle(const AppSwitchCoordinatorActivity::Kind& activity,
                                                                    const WelcomeShortcutPracticeFacts& facts) {
    // Without a binding there is no id to compare an activity with, so nothing can count.
    if (step != PracticeStep::pressShortcut || !facts.selectedBinding) return {};
    const auto& bindingID = facts.selectedBinding->id;
    if (const auto* triggered = std::get_if<SwitchActivity::AppShortcutTriggered>(&activity)) {
        if (triggered->bindingID != bindingID) return {};
        isAwaitingSwitchResult = true;
        // A new press wipes the failure of the previous attempt before its own result is known.
        switchAttemptFailed = false;
        return {};
    }
    const auto* completed = std::get_if<SwitchActivity::AppShortcutCompleted>(&activity);
    // The binding id alone ties a result to the practice; isAwaitingSwitchResult is not consulted.
    if (completed == nullptr || completed->bindingID != bindingID) return {};
    isAwaitingSwitchResult = false;
    // Failure and success alike bring the settings window back. The report stays unset for now, so
    // a failed attempt tells the host nothing.
    WelcomeShortcutPracticeEffects effects{.report = std::nullopt, .bringsSettingsBack = true};
    if (completed->outcome == SwitchActivity::AppShortcutOutcome::failed) {
        // The step remains pressShortcut, which lets the user simply press the shortcut again.
        switchAttemptFailed = true;
        return effects;
    }
    // The name falls back to the one stored in the binding when the app is not in the installed
    // list. The facts were made before completion, so shortcutText is the live spelling that the
    // summary now freezes.
    WelcomeAppShortcutSummary summary{
        .appID = facts.selectedBinding->app.identityKey(),
        .appName = facts.selectedApp ? facts.selectedApp->localizedName : facts.selectedBinding->app.fallbackName,
        .shortcutText = facts.shortcutText,
    };
    // Safe to set before goToStep, which resets the summary only for a target other than complete.
    // The effects it returns are dropped because they would carry no report here.
    completedSummary = summary;
    goToStep(PracticeStep::complete);
    effects.report = std::optional<WelcomeAppShortcutSummary>(std::move(summary));
    return effects;
}

const std::vector<WelcomePracticeProgressItem>& WelcomeShortcutPracticeModel::progressItems() {
    // One tile for each of the raw values 0 to 2; the complete step has none.
    static const std::vector<WelcomePracticeProgressItem> items{
        {"app", "Pick an app"}, {"key", "Give it a key"}, {"try", "Try it"}};
    return items;
}

WelcomeShortcutPracticeCard welcomeShortcutPracticeCard(const WelcomeShortcutPracticeModel& practice,
                                                        const WelcomeShortcutPracticeFacts& facts) {
    WelcomeShortcutPracticeCard card;
    switch (practice.step) {
        case PracticeStep::chooseApp:
            card.title = localized("Pick an app");
            card.text = localized("Pick an app you use often. You\u2019ll keep the shortcut you make here.");
            break;
        case PracticeStep::recordKey:
            card.title = facts.selectedApp ? localizedFormat("Give %@ a key", {facts.selectedApp->localizedName})
                                           : localized("Give it a key");
            card.text = localizedFormat("Press the key you want to pair with %@.", {facts.hyperKeyName});
            // A conflict takes precedence when both flags are set, so a single notice is shown.
            if (facts.selectedBindingHasConflict) {
                card.recordKeyNotice = localized("Key already used");
            } else if (facts.selectedBindingHasRegistrationFailure) {
                card.recordKeyNotice = localized("Key unavailable");
            }
            break;
        case PracticeStep::pressShortcut:
            card.title = localized("Try it");
            card.text = facts.selectedApp ? localizedFormat("Press %@ to bring %@ forward.",
                                                            {facts.shortcutText, facts.selectedApp->localizedName})
                                          : localized("Use the shortcut you just recorded to bring the app forward.");
            break;
        case PracticeStep::complete:
            card.title = localized("It worked");
            // The general sentence covers a complete step reached without a summary, as a direct
            // goToStep call would do.
            card.text = practice.completedSummary
                            ? localizedFormat("From any app, %@ now brings %@ forward.",
                                              {practice.completedSummary->shortcutText, practice.completedSummary->appName})
                            : localized("It works the same way from any app.");
            break;
    }
    // The indicator is filled in for every step, not just pressShortcut. goToStep lowers the flag,
    // so the other steps get the "Press" form.
    if (practice.isAwaitingSwitchResult) {
        card.indicatorLabel = localized("Switching apps\u2026");
        card.indicatorEmphasis = card.indicatorLabel;
        card.indicatorSymbol = "arrow.forward.app.fill";
    } else {
        card.indicatorLabel = localizedFormat("Press %@", {facts.shortcutText});
        // The emphasis repeats the part of the label that was inserted; while switching, it is the
        // entire label.
        card.indicatorEmphasis = facts.shortcutText;
        card.indicatorSymbol = "waveform";
    }
    return card;
}

}  // namespace torvane
