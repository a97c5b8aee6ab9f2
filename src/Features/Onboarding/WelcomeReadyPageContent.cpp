/*
 * Composes the welcome's last page from what the user set up. The presence of a shortcut summary
 * selects the shortcut card, hasAccessibility selects the window card, and the subtitle depends on
 * both, giving four variants. The result is built afresh on each call and keeps no state, so a
 * changed permission shows up only when the function is called again.
 */
#include "Features/Onboarding/WelcomeReadyPageContent.hpp"

#include "Foundation/Localization.hpp"

namespace torvane {

WelcomeReadyPageContent welcomeReadyPageContent(const std::optional<WelcomeAppShortcutSummary>& shortcutSummary,
                                                bool hasAccessibility, bool completedWindowPractice) {
    WelcomeReadyPageContent content;
    if (shortcutSummary) {
        content.subtitle = hasAccessibility
                               ? localized("Press Hyper with an app key to jump. Hold Hyper by itself to arrange the current window.")
                               : localized("Press Hyper with an app key to jump straight to it.");
        // The braces fill the card by position: title, detail, symbol, colour. The first three are
        // all strings, so swapping two of them would still compile.
        content.shortcutCard = {localized("First shortcut"),
                                localizedFormat("%@ \u00B7 %@", {shortcutSummary->shortcutText, shortcutSummary->appName}),
                                "keyboard.fill", WelcomeReadyCardColor::blue};
    } else {
        content.subtitle = hasAccessibility
                               ? localized("Add an app shortcut in Settings. Hold Hyper by itself to arrange the current window.")
                               : localized("Add an app shortcut in Settings whenever you\u2019re ready.");
        content.shortcutCard = {localized("App shortcuts"), localized("Add your favorites anytime in Settings."), "keyboard",
                                WelcomeReadyCardColor::blue};
    }
    // completedWindowPractice is not consulted on this branch, so a finished practice without the
    // permission still gets the orange card.
    if (!hasAccessibility) {
        content.windowFeaturesCard = {localized("Window features"), localized("Turn on Accessibility anytime in Settings."),
                                      "rectangle.dashed", WelcomeReadyCardColor::orange};
    } else {
        content.windowFeaturesCard = {localized("Window features"),
                                      localized(completedWindowPractice ? "Quick Layout is ready." : "Accessibility is on."),
                                      "rectangle.inset.filled.and.person.filled", WelcomeReadyCardColor::green};
    }
    return content;
}

}  // namespace torvane
