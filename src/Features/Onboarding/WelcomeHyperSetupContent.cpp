/*
 * Derives the texts and status card of the Hyper key page from one set of facts, with no state of
 * its own. The card takes one of three forms, tested in order: ready, waiting for permission, or
 * any other status. The sentence about other keyboard tools is added independently of that choice.
 */
#include "Features/Onboarding/WelcomeHyperSetupContent.hpp"

#include "Foundation/Localization.hpp"

namespace torvane {

std::string welcomeJoinedList(const std::vector<std::string>& names) {
    std::string joined;
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (index > 0) {
            // With three names, the second gets "," and " ", the third "," and " and ", giving "A,
            // B, and C". Two names get no comma, and one name or none skips the separators
            // altogether.
            if (names.size() > 2) joined += ",";
            joined += index + 1 == names.size() ? localized(" and ") : std::string(" ");
        }
        joined += names[index];
    }
    return joined;
}

WelcomeHyperSetupContent welcomeHyperSetupContent(const WelcomeHyperSetupFacts& facts) {
    WelcomeHyperSetupContent content;
    const std::string keyName = displayName(facts.source);
    content.subtitle = facts.usesBuiltInKey
                           ? localized("Press ") + keyName + localized(" with a letter to jump straight to an app.")
                           : localized("Press your Hyper key with a letter to jump straight to an app.");
    // Tested first, so when the built-in key isn't used its status is never looked at, and the
    // card can't ask for a permission on its behalf.
    if (!facts.usesBuiltInKey || facts.status == CapsLockHyperKeyStatus::active) {
        // With another tool as the Hyper key, that tool's state is its own; the page trusts it.
        content.isReady = true;
        content.statusHeadline = facts.usesBuiltInKey ? keyName + localized(" is ready as your Hyper key.")
                                                      : localized("Your Hyper key is ready.");
        content.statusSymbol = "checkmark.circle.fill";
    } else if (facts.status == CapsLockHyperKeyStatus::permissionRequired) {
        content.statusHeadline = localized("Allow Accessibility Access");
        content.statusSymbol = "hand.raised.fill";
        content.statusDetail = localized("Your desktop must allow Torvane to read and send input before it can use ") + keyName +
                               localized(" as Hyper.");
        content.offersPermissionActions = true;
    } else {
        // Every remaining status supplies its own headline and detail, so a newly added status
        // lands here and needs both texts.
        content.statusHeadline = titleText(facts.status);
        content.statusSymbol = "exclamationmark.triangle.fill";
        content.statusDetail = detailText(facts.status);
    }
    // Left unset for an empty list, which would otherwise leave a gap in the sentence.
    if (!facts.detectedToolNames.empty()) {
        content.toolsSentence = localized("Torvane found ") + welcomeJoinedList(facts.detectedToolNames) +
                                localized(". Keep your current setup, or let Torvane manage your Hyper key.");
    }
    return content;
}

}  // namespace torvane
