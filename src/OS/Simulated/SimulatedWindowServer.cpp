#include "OS/Simulated/SimulatedWindowServer.hpp"

#include <algorithm>

#include "OS/Simulated/SimulatedDesktop.hpp"

namespace torvane::os {

std::optional<nlohmann::json> SimulatedWindowServer::copyWindowInfo(std::uint32_t options, WindowID relativeToWindow) {
    if (!desktop_.windowListAvailable_) return std::nullopt;
    const bool onScreenOnly = (options & WindowListOption::onScreenOnly) != 0;
    const bool above = (options & WindowListOption::onScreenAboveWindow) != 0;
    const bool below = (options & WindowListOption::onScreenBelowWindow) != 0;
    const bool including = (options & WindowListOption::includingWindow) != 0;
    const bool excludeDesktop = (options & WindowListOption::excludeDesktopElements) != 0;
    const auto& order = desktop_.zOrder_;
    const auto relative = std::find(order.begin(), order.end(), relativeToWindow);
    const bool hasRelative = relativeToWindow != 0 && relative != order.end();

    auto list = nlohmann::json::array();
    for (auto it = order.begin(); it != order.end(); ++it) {
        auto& window = desktop_.windows_.at(*it);
        desktop_.settle(window);
        const bool onScreen = desktop_.isOnScreen(window);
        if ((onScreenOnly || above || below) && !onScreen) continue;
        if (excludeDesktop && window.state.desktopElement) continue;
        if (hasRelative) {
            if (it == relative) {
                if (!including) continue;
            } else if ((above && it > relative) || (below && it < relative)) {
                continue;
            }
        }
        const auto* app = desktop_.findApp(window.owner);
        const auto& frame = window.state.frame;
        nlohmann::json entry = {
            {std::string(WindowInfoKey::number), window.number},
            {std::string(WindowInfoKey::ownerPID), window.owner},
            {std::string(WindowInfoKey::bounds),
             {{std::string(WindowBoundsKey::x), frame.origin.x},
              {std::string(WindowBoundsKey::y), frame.origin.y},
              {std::string(WindowBoundsKey::width), frame.size.width},
              {std::string(WindowBoundsKey::height), frame.size.height}}},
            {std::string(WindowInfoKey::layer), window.state.layer},
            {std::string(WindowInfoKey::alpha), window.state.alpha},
        };
        if (app && app->state.name) entry[std::string(WindowInfoKey::ownerName)] = *app->state.name;
        if (window.state.title) entry[std::string(WindowInfoKey::name)] = *window.state.title;
        if (onScreen) entry[std::string(WindowInfoKey::isOnscreen)] = true;
        list.push_back(std::move(entry));
    }
    for (const auto& [position, entry] : desktop_.extraWindowListEntries_) {
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(position, list.size())), entry);
    }
    return list;
}

std::optional<WindowID> SimulatedWindowServer::windowNumberAt(Point screenPoint) {
    const Point point{screenPoint.x, desktop_.primaryHeight() - screenPoint.y};
    for (const auto number : desktop_.zOrder_) {
        auto& window = desktop_.windows_.at(number);
        desktop_.settle(window);
        if (!desktop_.isOnScreen(window) || window.state.desktopElement || window.state.layer < 0) continue;
        if (window.state.frame.contains(point)) return number;
    }
    return std::nullopt;
}

}  // namespace torvane::os
