#include "OS/Simulated/SimulatedWindowServer.hpp"

#include <algorithm>

#include "OS/Simulated/SimulatedDesktop.hpp"

namespace torvane::os {

SimulatedWindowServer::ListedWindow SimulatedWindowServer::listed(WindowID number) const {
    const auto& window = desktop_.windows_.at(number);
    const auto* app = desktop_.findApp(window.owner);
    return ListedWindow{window.number,
                        window.owner,
                        window.state.frame,
                        window.state.layer,
                        window.state.alpha,
                        desktop_.isOnScreen(window),
                        window.state.desktopElement,
                        window.state.title,
                        app ? app->state.name : std::nullopt};
}

bool SimulatedWindowServer::stillListedAs(const ListedWindow& kept, WindowID number, const SimulatedApp*& app) const {
    const auto& window = desktop_.windows_.at(number);
    // Compared in place, without copying titles: this runs for every window on every read.
    if (kept.number != window.number || kept.owner != window.owner || !(kept.frame == window.state.frame) ||
        kept.layer != window.state.layer || !(kept.alpha == window.state.alpha) ||
        kept.desktopElement != window.state.desktopElement || kept.title != window.state.title) {
        return false;
    }
    // Windows of one app mostly stand together, so the last app found is usually the one wanted.
    if (!app || app->pid != window.owner) app = desktop_.findApp(window.owner);
    const auto& ownerName = app ? app->state.name : std::optional<std::string>{};
    return kept.ownerName == ownerName && kept.onScreen == desktop_.isOnScreen(window);
}

bool SimulatedWindowServer::keptListHolds(std::uint32_t options, WindowID relativeToWindow) const {
    if (!keptList_ || options != keptOptions_ || relativeToWindow != keptRelativeTo_) return false;
    if (desktop_.extraWindowListEntries_.size() != keptExtraEntries_) return false;
    const auto& order = desktop_.zOrder_;
    if (order.size() != keptWindows_.size()) return false;
    const SimulatedApp* app = nullptr;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (!stillListedAs(keptWindows_[i], order[i], app)) return false;
    }
    return true;
}

std::shared_ptr<const nlohmann::json> SimulatedWindowServer::copyWindowInfo(std::uint32_t options,
                                                                            WindowID relativeToWindow) {
    if (!desktop_.windowListAvailable_) return nullptr;
    // Frames written a while ago show from their due time on.
    for (const auto number : desktop_.zOrder_) desktop_.settle(desktop_.windows_.at(number));
    if (keptListHolds(options, relativeToWindow)) return keptList_;

    keptOptions_ = options;
    keptRelativeTo_ = relativeToWindow;
    keptExtraEntries_ = desktop_.extraWindowListEntries_.size();
    keptWindows_.clear();
    keptWindows_.reserve(desktop_.zOrder_.size());
    for (const auto number : desktop_.zOrder_) keptWindows_.push_back(listed(number));
    keptList_ = buildList(options, relativeToWindow);
    return keptList_;
}

std::shared_ptr<const nlohmann::json> SimulatedWindowServer::buildList(std::uint32_t options,
                                                                       WindowID relativeToWindow) const {
    const bool onScreenOnly = (options & WindowListOption::onScreenOnly) != 0;
    const bool above = (options & WindowListOption::onScreenAboveWindow) != 0;
    const bool below = (options & WindowListOption::onScreenBelowWindow) != 0;
    const bool including = (options & WindowListOption::includingWindow) != 0;
    const bool excludeDesktop = (options & WindowListOption::excludeDesktopElements) != 0;
    const auto& order = desktop_.zOrder_;
    const auto relative = std::find(order.begin(), order.end(), relativeToWindow);
    const bool hasRelative = relativeToWindow != 0 && relative != order.end();

    auto list = nlohmann::json::array();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto it = order.begin() + static_cast<std::ptrdiff_t>(i);
        const auto& window = keptWindows_[i];
        if ((onScreenOnly || above || below) && !window.onScreen) continue;
        if (excludeDesktop && window.desktopElement) continue;
        if (hasRelative) {
            if (it == relative) {
                if (!including) continue;
            } else if ((above && it > relative) || (below && it < relative)) {
                continue;
            }
        }
        const auto& frame = window.frame;
        nlohmann::json entry = {
            {std::string(WindowInfoKey::number), window.number},
            {std::string(WindowInfoKey::ownerPID), window.owner},
            {std::string(WindowInfoKey::bounds),
             {{std::string(WindowBoundsKey::x), frame.origin.x},
              {std::string(WindowBoundsKey::y), frame.origin.y},
              {std::string(WindowBoundsKey::width), frame.size.width},
              {std::string(WindowBoundsKey::height), frame.size.height}}},
            {std::string(WindowInfoKey::layer), window.layer},
            {std::string(WindowInfoKey::alpha), window.alpha},
        };
        if (window.ownerName) entry[std::string(WindowInfoKey::ownerName)] = *window.ownerName;
        if (window.title) entry[std::string(WindowInfoKey::name)] = *window.title;
        if (window.onScreen) entry[std::string(WindowInfoKey::isOnscreen)] = true;
        list.push_back(std::move(entry));
    }
    for (const auto& [position, entry] : desktop_.extraWindowListEntries_) {
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(position, list.size())), entry);
    }
    return std::make_shared<const nlohmann::json>(std::move(list));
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
