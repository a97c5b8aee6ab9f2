/*
 * Decides what the welcome's buttons offer and what pressing them does. The bottom bar is derived
 * from the journey and the machine's facts; an action then changes the journey and returns the
 * signals to record and, if the welcome ends, the settings section to open. Practice pages report
 * their results separately, and those results in turn change what the bar offers. Nothing here
 * sends the signals: the caller receives them as values.
 */
#include "Features/Onboarding/WelcomeOnboardingFlow.hpp"

namespace torvane {

namespace {

using Page = WelcomeOnboardingPage;

bool isGranted(const WelcomeOnboardingFacts& facts) { return facts.accessibilityStatus == PermissionStatus::granted; }

}  // namespace

bool isWelcomeHyperKeyReady(bool usesInternalHyperKey, CapsLockHyperKeyStatus status) {
    return !usesInternalHyperKey || status == CapsLockHyperKeyStatus::active;
}

WelcomeOnboardingBottomBarContent welcomeOnboardingBottomBar(const WelcomeOnboardingJourney& journey,
                                                            const WelcomeOnboardingFacts& facts) {
    WelcomeOnboardingBottomBarContent bar;
    // The first page has no predecessor and so no Back button.
    bar.showsBack = previous(journey.page).has_value();
    switch (journey.page) {
        case Page::intro:
            bar.secondaryTitle = "Skip setup";
            bar.primaryTitle = "Set up my first shortcut";
            bar.isPrimaryEnabled = true;
            break;
        case Page::hyperSetup:
            bar.primaryTitle = "Create my shortcut";
            // There is no secondary button on this page, so until the key is ready the bar offers
            // no way forward.
            bar.isPrimaryEnabled = facts.isHyperKeyReady;
            break;
        case Page::firstShortcut:
            bar.primaryTitle = "Continue";
            // The summary switches both buttons together: with one, Continue is enabled and the
            // skip button disappears; without one, it is the other way round.
            bar.isPrimaryEnabled = journey.shortcutSummary.has_value();
            if (!journey.shortcutSummary) bar.secondaryTitle = "Skip practice";
            break;
        case Page::windows:
            // Without the permission the practice result is ignored and the user may always go on.
            // Pressing that button counts as skipping the window features, see
            // `performWelcomeOnboardingAction`.
            if (!isGranted(facts)) {
                bar.primaryTitle = "Continue without window features";
                bar.isPrimaryEnabled = true;
                break;
            }
            bar.primaryTitle = "Continue";
            bar.isPrimaryEnabled = journey.completedWindowPractice;
            if (!journey.completedWindowPractice) bar.secondaryTitle = "Skip window practice";
            break;
        case Page::ready:
            bar.primaryTitle = "Start switching";
            bar.isPrimaryEnabled = true;
            break;
    }
    return bar;
}

bool offersFinishLater(WelcomeOnboardingPage page) { return page != Page::intro && page != Page::ready; }

bool refreshesWhileShown(WelcomeOnboardingPage page) { return page == Page::hyperSetup || page == Page::windows; }

TelemetrySignal welcomeOnboardingStep(std::string_view action, WelcomeOnboardingPage page) {
    return TelemetrySignal{"onboarding.step",
                           {{"action", std::string(action)}, {"stage", std::string(telemetryStage(page))}}};
}

WelcomeOnboardingActionOutcome performWelcomeOnboardingAction(WelcomeOnboardingJourney& journey,
                                                             WelcomeOnboardingAction action,
                                                             const WelcomeOnboardingFacts& facts) {
    WelcomeOnboardingActionOutcome outcome;
    // Copied before the journey moves, so the tests below keep referring to the page on which the
    // button was pressed.
    const Page page = journey.page;
    switch (action) {
        case WelcomeOnboardingAction::back:
            outcome.signals.push_back(welcomeOnboardingStep("back", page));
            journey.goBack();
            break;
        case WelcomeOnboardingAction::primary:
            outcome.signals.push_back(welcomeOnboardingStep("continued", page));
            // The last page ends the welcome instead of advancing, and the journey is left as it
            // is.
            if (page == Page::ready) {
                outcome.completesAt = SettingsSection::apps;
                break;
            }
            // The same condition under which the bar reads "Continue without window features", so
            // `facts` should be those the bar was built from. With the permission granted, the
            // flag is left alone.
            if (page == Page::windows && !isGranted(facts)) journey.skippedWindowFeatures = true;
            journey.advance();
            break;
        case WelcomeOnboardingAction::secondary:
            outcome.signals.push_back(welcomeOnboardingStep("skipped", page));
            // Skipping on the intro ends the whole welcome, while on the two practice pages it
            // marks that practice as skipped and moves on. The bar offers no secondary button on
            // the other pages; for them only the signal would be recorded.
            if (page == Page::intro) {
                outcome.completesAt = SettingsSection::general;
            } else if (page == Page::firstShortcut) {
                journey.skippedShortcutPractice = true;
                journey.advance();
            } else if (page == Page::windows) {
                journey.skippedWindowFeatures = true;
                journey.advance();
            }
            break;
        case WelcomeOnboardingAction::finishLater:
            outcome.signals.push_back(welcomeOnboardingStep("finishLater", page));
            // Neither the page nor the skip flags change, so leaving early isn't recorded as
            // skipping a practice.
            outcome.completesAt = SettingsSection::general;
            break;
    }
    return outcome;
}

std::vector<TelemetrySignal> reportWelcomeShortcutSummary(WelcomeOnboardingJourney& journey,
                                                          std::optional<WelcomeAppShortcutSummary> summary) {
    std::vector<TelemetrySignal> signals;
    // Must compare with the stored summary before it is replaced below. Going from none to one
    // gives a signal, and replacing one summary with another gives nothing; if it is cleared and a
    // new one arrives, the signal is given again.
    if (!journey.shortcutSummary && summary) signals.push_back(welcomeOnboardingStep("completed", Page::firstShortcut));
    // A practice done after all cancels an earlier skip. Clearing the summary doesn't bring the
    // skip back.
    if (summary) journey.skippedShortcutPractice = false;
    journey.shortcutSummary = std::move(summary);
    return signals;
}

std::vector<TelemetrySignal> reportWelcomeWindowPractice(WelcomeOnboardingJourney& journey, bool completed) {
    std::vector<TelemetrySignal> signals;
    // Looks at the old value before the next line overwrites it, so repeated reports of true give
    // one signal; a false in between allows another.
    if (!journey.completedWindowPractice && completed) signals.push_back(welcomeOnboardingStep("completed", Page::windows));
    journey.completedWindowPractice = completed;
    // Completing the practice withdraws an earlier skip, including the one set by continuing
    // without the permission. A report of false leaves the flag untouched.
    if (completed) journey.skippedWindowFeatures = false;
    return signals;
}

void completeWelcomeOnboarding(SettingsRouter& router, SettingsStore& settingsStore, SettingsSection section) {
    router.selection().set(section);
    settingsStore.setHasCompletedOnboarding(true);
}

}  // namespace torvane
