/*
 * Answers status reads from one stored value and sends both kinds of change through one method.
 */
#include "OS/Simulated/SimulatedLoginItemService.hpp"

namespace torvane::os {

LoginItemStatus SimulatedLoginItemService::status() {
    ++statusReads_;
    return status_;
}

void SimulatedLoginItemService::registerItem() {
    change("register", requiresApproval_ ? LoginItemStatus::requiresApproval : LoginItemStatus::enabled);
}

void SimulatedLoginItemService::unregisterItem() { change("unregister", LoginItemStatus::notRegistered); }

void SimulatedLoginItemService::change(std::string request, LoginItemStatus result) {
    // The request is logged before a refusal can throw, and the throw leaves status_ as it was.
    requests_.push_back(std::move(request));
    if (refusal_) throw LoginItemError(*refusal_);
    status_ = result;
}

}  // namespace torvane::os
