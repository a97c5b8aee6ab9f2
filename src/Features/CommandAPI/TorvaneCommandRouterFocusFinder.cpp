// The focus command (an app brought forward as its shortcut would) and the Finder command (list
// the Finder destinations, or open or focus one).
#include "Features/CommandAPI/CommandOutcomeResponses.hpp"
#include "Features/CommandAPI/LocalizedNameMatching.hpp"
#include "Features/CommandAPI/TorvaneCommandRouter.hpp"
#include "Foundation/Text.hpp"
#include "Foundation/Uuid.hpp"
#include "Settings/ShortcutNaming.hpp"

namespace torvane {

Task<TorvaneCommandResponse> TorvaneCommandRouter::handleFocusCommand(TorvaneAppSelector selector, AppSwitchSource source) {
    const auto target = resolveAppTarget(selector);
    if (!target) co_return target.error();
    const AppSwitchResult result = co_await services_.coordinator.switchToApp(target->switchRequest(source));
    co_return focusResponse(result.kind(), target->displayName);
}

Task<TorvaneCommandResponse> TorvaneCommandRouter::handleFinderCommand(TorvaneFinderAction action,
                                                                       std::optional<std::string> target) {
    if (action != TorvaneFinderAction::focus) {
        auto payloads = finderDestinationPayloads();
        auto response = successResponse("ok", payloads.empty() ? "No Finder shortcuts." : "Finder shortcuts.");
        response.finder = std::move(payloads);
        co_return response;
    }
    const auto text = target ? trimmedNonEmpty(*target) : std::nullopt;
    if (!text) co_return TorvaneCommandResponse::failure("Provide a destination name or ID.", "missing-destination");
    const auto destination = findDestination(*text);
    if (!destination) {
        co_return TorvaneCommandResponse::failure("No unambiguous destination found.", "destination-not-found");
    }
    DestinationSwitchResult result;
    {
        const DiagnosticStateScope switching(services_.diagnosticStateReporter, DiagnosticStateDomain::switching);
        result = co_await services_.coordinator.switchToDestination(*destination);
    }
    co_return destinationResponse(result.kind, destination->displayName());
}

std::vector<TorvaneFinderDestinationPayload> TorvaneCommandRouter::finderDestinationPayloads() {
    std::vector<TorvaneFinderDestinationPayload> payloads;
    for (const auto& destination : services_.settingsStore.destinationBindings()) {
        payloads.push_back(finderDestinationPayload(destination));
    }
    return payloads;
}

TorvaneFinderDestinationPayload TorvaneCommandRouter::finderDestinationPayload(const DestinationBinding& destination) {
    // A reference that leads nowhere falls back to where the folder was last seen. Availability is
    // judged through the same references a destination switch opens the folder through, so the
    // list never calls a folder missing that the switch then opens, or the other way round.
    const auto& references = services_.folderReferences;
    const auto resolution = destination.folder.resolve(references);
    const std::string path = (resolution ? resolution->url : destination.folder.lastKnownURL).path().string();
    std::optional<std::string> key;
    if (destination.keyBinding) {
        key = services_.shortcutNaming.text(services_.settingsStore.appShortcutModifiers(), destination.shortcutLayer,
                                            *destination.keyBinding);
    }
    return TorvaneFinderDestinationPayload{
        .id = destination.id.text(),
        .name = destination.displayName(),
        .path = path,
        .key = std::move(key),
        .available = references.isFolder(path),
    };
}

std::optional<DestinationBinding> TorvaneCommandRouter::findDestination(const std::string& target) {
    const auto& destinations = services_.settingsStore.destinationBindings();
    if (const auto id = Uuid::parse(target)) {
        const auto found = std::ranges::find(destinations, *id, &DestinationBinding::id);
        if (found != destinations.end()) return *found;
    }
    // Names are computed once: a destination's name may come from its folder's path.
    std::vector<std::string> names;
    for (const auto& destination : destinations) names.push_back(destination.displayName());
    const auto index = uniqueNameMatch(names, [](const std::string& name) -> const std::string& { return name; }, target);
    if (!index) return std::nullopt;
    return destinations[*index];
}

}  // namespace torvane
