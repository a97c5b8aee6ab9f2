// The profiles command: list the profiles, tell the active one, or switch to another.
#include <fmt/format.h>

#include <algorithm>

#include "Features/CommandAPI/CommandOutcomeResponses.hpp"
#include "Features/CommandAPI/LocalizedNameMatching.hpp"
#include "Features/CommandAPI/TorvaneCommandRouter.hpp"
#include "Foundation/Text.hpp"

namespace torvane {

namespace {

std::vector<TorvaneProfilePayload> profilePayloads(const std::vector<SettingsProfileSummary>& summaries) {
    std::vector<TorvaneProfilePayload> payloads;
    for (const auto& summary : summaries) {
        // Filled by position: id, name, active flag, shortcut count. The order must follow the
        // members of TorvaneProfilePayload.
        payloads.push_back({summary.id, summary.name, summary.isActive, summary.assignedShortcutCount});
    }
    return payloads;
}

// By id exactly, else the one name equal to the text ignoring case, else the one containing it.
const SettingsProfileSummary* findProfile(const std::string& text, const std::vector<SettingsProfileSummary>& summaries) {
    // The id goes first, so a profile whose name equals another profile's id cannot take its
    // place.
    const auto byID = std::ranges::find(summaries, text, &SettingsProfileSummary::id);
    if (byID != summaries.end()) return &*byID;
    const auto index = uniqueNameMatch(summaries, [](const SettingsProfileSummary& s) -> const std::string& { return s.name; }, text);
    // The result points into summaries, so the caller must keep that vector alive and unchanged
    // while using it.
    return index ? &summaries[*index] : nullptr;
}

}  // namespace

TorvaneCommandResponse TorvaneCommandRouter::handleProfilesCommand(TorvaneProfilesAction action,
                                                                   const std::optional<std::string>& profile) {
    // A local copy that lasts for the whole call: found points into it and is still read after the
    // profile switch.
    const auto summaries = services_.settingsStore.profileSummaries();
    switch (action) {
        case TorvaneProfilesAction::list: {
            auto response = successResponse("ok", summaries.empty() ? "No profiles." : "Profiles.");
            response.profiles = profilePayloads(summaries);
            return response;
        }
        case TorvaneProfilesAction::current: {
            std::vector<SettingsProfileSummary> active;
            // With no active profile the list is empty, and the answer is still "ok".
            std::ranges::copy_if(summaries, std::back_inserter(active), &SettingsProfileSummary::isActive);
            auto response = successResponse("ok", "Current profile.");
            response.profiles = profilePayloads(active);
            return response;
        }
        // The two reporting actions have returned by now; only use goes on to the code below the
        // switch.
        case TorvaneProfilesAction::use: break;
    }
    const auto text = profile ? trimmedNonEmpty(*profile) : std::nullopt;
    if (!text) return TorvaneCommandResponse::failure("Provide a profile name or ID.", "missing-profile");
    const SettingsProfileSummary* found = findProfile(*text, summaries);
    if (!found) return TorvaneCommandResponse::failure("No matching profile found.", "profile-not-found");
    // An unset switcher, which would throw if called, and one that reports false end in the same
    // answer. The switcher gets the id, whichever way the text matched.
    if (!services_.profileSwitcher || !services_.profileSwitcher(found->id)) {
        return TorvaneCommandResponse::failure("Could not switch profile.", "profile-switch-failed");
    }
    auto response = successResponse("profile-switched", fmt::format("Switched to {}.", found->name));
    // Read again because summaries dates from before the switch. After going from profile A to B
    // it would still mark A as active.
    response.profiles = profilePayloads(services_.settingsStore.profileSummaries());
    return response;
}

}  // namespace torvane
