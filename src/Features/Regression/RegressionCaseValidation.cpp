/*
 * Checks the outline of a case against the case rules in a fixed order and returns the sentence
 * for the first one broken. The identifier, title and replay ending come first, then the fixtures,
 * the settings and the expectations. The order matters beyond the choice of message: later steps
 * rely on each app being prepared once and on expected apps being among the prepared ones. Nothing
 * is thrown or changed here; a broken rule is an ordinary return value.
 */
#include "Features/Regression/RegressionCaseValidation.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <set>

#include "Features/ShortcutReplay/ShortcutReplayScenario.hpp"
#include "Foundation/Text.hpp"
#include "Foundation/Utf8.hpp"

namespace torvane {
namespace {

using App = FixtureIPCAppIdentity;

bool isBlank(std::string_view text) { return trimmed(text).empty(); }

// Decides by Unicode category, not by ASCII range: lowercase letters and decimal digits of other
// scripts pass as well. "case-10" is usable, "Case-10" fails at its first letter and "case_10" at
// the underscore. An empty name or malformed UTF-8 is refused.
bool isUsableIdentifier(std::string_view id) {
    if (id.empty()) return false;
    std::size_t position = 0;
    while (position < id.size()) {
        const char32_t scalar = utf8::decode(id, position);
        if (scalar == utf8::invalid) return false;
        if (scalar == U'-') continue;
        const auto type = u_charType(static_cast<UChar32>(scalar));
        if (type != U_LOWERCASE_LETTER && type != U_DECIMAL_DIGIT_NUMBER) return false;
    }
    return true;
}

// Blank or repeated identifiers.
bool hasBlankOrDuplicate(const std::vector<std::string_view>& ids) {
    // Holds views, so the strings behind `ids` must outlive the call. Identifiers are trimmed only
    // for the blank test and compared as written: "a" and "a " count as two different ones.
    std::set<std::string_view> seen;
    for (const std::string_view id : ids) {
        if (isBlank(id) || !seen.insert(id).second) return true;
    }
    return false;
}

// `application` picks the app out of an entry, which lets one check serve the fixtures, the
// settings and the expectations although their record types differ.
template <class Entries, class Application>
bool hasRepeatedApplication(const Entries& entries, Application application) {
    std::set<App> seen;
    for (const auto& entry : entries) {
        if (!seen.insert(application(entry)).second) return true;
    }
    return false;
}

// "calendar, mail": the apps not prepared, each once, sorted by their text.
std::optional<std::string> missingApps(const std::vector<App>& named, const std::set<App>& prepared) {
    std::set<std::string_view> missing;
    for (const App application : named) {
        if (!prepared.contains(application)) missing.insert(rawValue(application));
    }
    if (missing.empty()) return std::nullopt;
    std::string text;
    for (const std::string_view application : missing) {
        if (!text.empty()) text += ", ";
        text += application;
    }
    return text;
}

// Checks one fixture on its own: first its window identifiers, then each window's title and sizes,
// then the focus. The later messages name a window by its identifier, so blank and repeated ones
// have to be ruled out first.
std::optional<std::string> preparationProblem(const RegressionFixturePreparation& preparation) {
    const std::string app(rawValue(preparation.application));
    std::vector<std::string_view> ids;
    for (const auto& window : preparation.windows) ids.push_back(window.id);
    if (hasBlankOrDuplicate(ids)) return "Fixture " + app + " has empty or duplicate window IDs.";
    for (const auto& window : preparation.windows) {
        if (window.title && isBlank(*window.title)) return "Fixture window " + app + "." + window.id + " has an empty title.";
        // Compared only when both sizes are given, and equal sizes pass. A 300 by 200 frame with a
        // 300 by 250 minimum fails on the height alone.
        if (window.frame && window.minimumSize &&
            (window.frame->width < window.minimumSize->width || window.frame->height < window.minimumSize->height)) {
            return "Fixture window " + app + "." + window.id + " has a minimum size larger than its frame.";
        }
    }
    if (preparation.focusedWindowID) {
        const auto focused = std::find_if(preparation.windows.begin(), preparation.windows.end(),
                                          [&](const auto& window) { return window.id == *preparation.focusedWindowID; });
        // The test against `end()` must stay first, as the other two read through the iterator. A
        // focused window has to exist, be visible and not be minimized at the start.
        if (focused == preparation.windows.end() || !focused->visible || focused->minimized) {
            return "Focused fixture window " + app + "." + *preparation.focusedWindowID + " is unavailable.";
        }
    }
    return std::nullopt;
}

// Checks the per-app settings, then the destination shortcuts, then the shortcut groups. Each part
// may name only apps in `prepared`. Empty lists pass, so a case that overrides nothing has no
// problem here.
std::optional<std::string> settingsProblem(const RegressionSettingsOverrides& settings, const std::set<App>& prepared) {
    const auto& applications = settings.applications;
    if (hasRepeatedApplication(applications, [](const auto& entry) { return entry.application; })) {
        return "Each application may appear only once in settings.applications.";
    }
    std::vector<App> configured;
    for (const auto& entry : applications) configured.push_back(entry.application);
    if (const auto missing = missingApps(configured, prepared)) return "Configured applications are not prepared: " + *missing + ".";
    for (const auto& entry : applications) {
        if (!entry.minimizedWindowPolicy && !entry.keyBinding && !entry.shortcutLayer) {
            return "Each configured application must override at least one setting.";
        }
    }
    // A second pass, so an entry without overrides is reported before a layer without a binding,
    // wherever the two stand in the list. An entry with only a shortcut layer passes the loop
    // above and fails here.
    for (const auto& entry : applications) {
        if (entry.shortcutLayer && !entry.keyBinding) return "A configured shortcut layer requires a key binding.";
    }
    std::vector<App> destinations;
    for (const auto& destination : settings.destinationShortcuts) destinations.push_back(destination.application);
    if (const auto missing = missingApps(destinations, prepared)) return "Destination applications are not prepared: " + *missing + ".";
    // All the names are checked before the members of a group are, because the messages of the
    // next loop identify a group by its name.
    for (const auto& group : settings.shortcutGroups) {
        if (isBlank(group.name)) return "Regression shortcut groups must have a name.";
    }
    for (const auto& group : settings.shortcutGroups) {
        const std::string prefix = "Regression shortcut group " + group.name;
        if (group.members.empty()) return prefix + " must have at least one member.";
        // A set drops repeats, so a smaller set means a repeated member: three members with one
        // app named twice leave a set of two.
        if (std::set<App>(group.members.begin(), group.members.end()).size() != group.members.size()) {
            return prefix + " has duplicate members.";
        }
        if (const auto missing = missingApps(group.members, prepared)) return prefix + " members are not prepared: " + *missing + ".";
    }
    return std::nullopt;
}

// Compares what is expected of one app with the fixture it starts from. `preparation` must be the
// one for the same app, since it supplies the initial windows that the absence, frame and screen
// rules refer to.
std::optional<std::string> applicationExpectationProblem(const RegressionApplicationExpectation& expectation,
                                                         const RegressionFixturePreparation& preparation) {
    const std::string app(rawValue(expectation.application));
    std::vector<std::string_view> expectedIDs;
    for (const auto& window : expectation.windows) expectedIDs.push_back(window.id);
    if (hasBlankOrDuplicate(expectedIDs)) return "Application " + app + " has empty or duplicate window expectations.";
    // Without `windowIDs` there is no inventory to contradict. An inventory that is given but
    // empty still counts, and then a window expected to be present is a conflict.
    if (expectation.windowIDs) {
        const std::vector<std::string_view> inventory(expectation.windowIDs->begin(), expectation.windowIDs->end());
        if (hasBlankOrDuplicate(inventory)) return "Application " + app + " has empty or duplicate expected window IDs.";
        for (const auto& window : expectation.windows) {
            const bool listed = std::find(inventory.begin(), inventory.end(), window.id) != inventory.end();
            // Both sides must agree: a present window has to be listed and an absent one must not
            // be. With the inventory a, b, expecting c to be present gives false against true and
            // fails; expecting c to be absent passes this check.
            if (listed != (window.presence == RegressionWindowPresence::present)) {
                return "Window " + app + "." + window.id + " presence conflicts with the expected windowIDs inventory.";
            }
        }
    }
    const auto isInitial = [&](const std::string& id) {
        return std::any_of(preparation.windows.begin(), preparation.windows.end(),
                           [&](const auto& window) { return window.id == id; });
    };
    for (const auto& window : expectation.windows) {
        const std::string name = app + "." + window.id;
        if (window.presence == RegressionWindowPresence::absent) {
            if (window.key || window.main || window.minimized || window.visible || window.frame || window.screen) {
                return "Absent window " + name + " cannot have state assertions.";
            }
            // An identifier that was not there at the start would be absent without the replay
            // doing anything, so a mistyped one is caught here.
            if (!isInitial(window.id)) return "Absent window " + name + " is not part of the initial fixture state.";
        }
        // Absent windows with a frame or screen have already been refused, so this concerns
        // present ones. A window that appears during the replay may be expected, but without a
        // frame or screen.
        if ((window.frame || window.screen) && !isInitial(window.id)) {
            return "Frame and screen assertions require initial window " + name + ".";
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> firstRegressionCaseProblem(const RegressionCaseOutline& outline) {
    if (!isUsableIdentifier(outline.id)) return "The filename stem must use lowercase letters, numbers, and hyphens.";
    if (isBlank(outline.title) || outline.title == ShortcutReplayScenario::defaultName()) return "Add an explicit replay name.";
    if (!outline.replayEndsWithReleaseAll) return "The replay must end with 'release all'.";

    const auto& preparations = outline.preparations;
    if (hasRepeatedApplication(preparations, [](const auto& preparation) { return preparation.application; })) {
        return "Each fixture application may be prepared only once.";
    }
    for (const auto& preparation : preparations) {
        if (auto problem = preparationProblem(preparation)) return problem;
    }
    std::set<App> prepared;
    for (const auto& preparation : preparations) prepared.insert(preparation.application);

    const auto& expectations = outline.expectations;
    if (expectations.assertionCount() < 1) return "Add at least one application, window, or activation-order assertion.";
    if (hasRepeatedApplication(expectations.applications, [](const auto& expectation) { return expectation.application; })) {
        return "Each application may appear only once in expect.applications.";
    }
    // Entries that expect `false` or leave `active` unset do not count, so a case may state which
    // apps are inactive for as many apps as it likes.
    if (std::count_if(expectations.applications.begin(), expectations.applications.end(),
                      [](const auto& expectation) { return expectation.active == true; }) > 1) {
        return "At most one fixture application can be expected to be active.";
    }
    if (auto problem = settingsProblem(outline.settings, prepared)) return problem;

    // Apps in the activation order and apps with expectations go through one check, so a single
    // message names the missing ones of both. An app in both lists is named once.
    std::vector<App> expected = expectations.activationOrder;
    for (const auto& expectation : expectations.applications) expected.push_back(expectation.application);
    if (const auto missing = missingApps(expected, prepared)) return "Expected applications are not prepared: " + *missing + ".";
    for (const auto& expectation : expectations.applications) {
        // The search cannot come up empty, because the check just above returned if an expected
        // app was not prepared. The iterator is dereferenced untested below, so that check must
        // stay ahead of this loop.
        const auto preparation = std::find_if(preparations.begin(), preparations.end(),
                                              [&](const auto& p) { return p.application == expectation.application; });
        if (auto problem = applicationExpectationProblem(expectation, *preparation)) return problem;
    }
    return std::nullopt;
}

}  // namespace torvane
