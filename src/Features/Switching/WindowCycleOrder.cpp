/*
 * Merges a remembered id order with the windows present now, using one set of placed ids across
 * both passes.
 */
#include "Features/Switching/WindowCycleOrder.hpp"

#include <map>
#include <set>

namespace torvane {

WindowCycleOrder orderedCycleWindows(const std::vector<Uuid>& remembered, const std::vector<WindowSnapshot>& windows) {
    std::map<Uuid, const WindowSnapshot*> byID;
    for (const auto& window : windows) byID[window.id] = &window;

    WindowCycleOrder result;
    std::set<Uuid> taken;
    // Remembered A, B, C with windows D, C, A gives A, C here, then D below.
    for (const auto& id : remembered) {
        if (byID.contains(id) && taken.insert(id).second) result.order.push_back(id);
    }
    for (const auto& window : windows) {
        if (taken.insert(window.id).second) result.order.push_back(window.id);
    }
    result.windows.reserve(result.order.size());
    for (const auto& id : result.order) result.windows.push_back(*byID.at(id));
    return result;
}

}  // namespace torvane
