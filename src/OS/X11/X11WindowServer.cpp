#include "OS/X11/X11WindowServer.hpp"

#include <algorithm>

#include "OS/X11/X11Desktop.hpp"

namespace torvane::os {

namespace {

// The platform's window levels for the kinds of window X11 names.
std::int64_t layerOf(X11WindowKind kind) {
    switch (kind) {
    case X11WindowKind::normal:
    case X11WindowKind::dialog: return 0;
    case X11WindowKind::floating: return 3;
    case X11WindowKind::dock: return 20;
    case X11WindowKind::desktop: return -2147483623;
    case X11WindowKind::other: return 101;
    }
    return 0;
}

}  // namespace

std::shared_ptr<const nlohmann::json> X11WindowServer::copyWindowInfo(std::uint32_t options, WindowID relativeToWindow) {
    desktop_.processEvents();
    if (desktop_.connection().hasFailed()) return nullptr;
    const bool onScreenOnly = (options & WindowListOption::onScreenOnly) != 0;
    const bool above = (options & WindowListOption::onScreenAboveWindow) != 0;
    const bool below = (options & WindowListOption::onScreenBelowWindow) != 0;
    const bool including = (options & WindowListOption::includingWindow) != 0;
    const bool excludeDesktop = (options & WindowListOption::excludeDesktopElements) != 0;

    const auto order = desktop_.windowsFrontToBack();
    const auto relative = std::ranges::find(order, relativeToWindow);
    const bool hasRelative = relativeToWindow != 0 && relative != order.end();
    const auto properties = readWindowProperties(desktop_.connection(), order,
                                                 X11WindowPart::title | X11WindowPart::desktop | X11WindowPart::state |
                                                     X11WindowPart::kind | X11WindowPart::frame | X11WindowPart::opacity);
    const auto& coordinates = desktop_.coordinates();
    auto list = nlohmann::json::array();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto& window = properties[i];
        if (!window.exists) continue;
        const bool onScreen = desktop_.isShown(window);
        if ((onScreenOnly || above || below) && !onScreen) continue;
        if (excludeDesktop && window.kind == X11WindowKind::desktop) continue;
        if (hasRelative) {
            const auto it = order.begin() + static_cast<std::ptrdiff_t>(i);
            if (it == relative) {
                if (!including) continue;
            } else if ((above && it > relative) || (below && it < relative)) {
                continue;
            }
        }
        const auto* tracked = desktop_.findWindow(window.window);
        const ProcessID pid = tracked ? tracked->identity.pid : 0;
        const Rect frame = coordinates.rootToWindowServer(window.frame.value_or(Rect{}));
        nlohmann::json entry = {
            {std::string(WindowInfoKey::number), window.window},
            {std::string(WindowInfoKey::ownerPID), pid},
            {std::string(WindowInfoKey::bounds),
             {{std::string(WindowBoundsKey::x), frame.origin.x},
              {std::string(WindowBoundsKey::y), frame.origin.y},
              {std::string(WindowBoundsKey::width), frame.size.width},
              {std::string(WindowBoundsKey::height), frame.size.height}}},
            {std::string(WindowInfoKey::layer), layerOf(window.kind)},
            {std::string(WindowInfoKey::alpha), window.opacity},
        };
        if (const auto* app = desktop_.findApp(pid)) entry[std::string(WindowInfoKey::ownerName)] = app->name;
        if (window.title) entry[std::string(WindowInfoKey::name)] = *window.title;
        if (onScreen) entry[std::string(WindowInfoKey::isOnscreen)] = true;
        list.push_back(std::move(entry));
    }
    return std::make_shared<const nlohmann::json>(std::move(list));
}

std::optional<WindowID> X11WindowServer::windowNumberAt(Point screenPoint) {
    desktop_.processEvents();
    const Point point = desktop_.coordinates().screenToRoot(screenPoint);
    const auto order = desktop_.windowsFrontToBack();
    const auto properties = readWindowProperties(desktop_.connection(), order,
                                                 X11WindowPart::desktop | X11WindowPart::state | X11WindowPart::kind |
                                                     X11WindowPart::frame);
    for (const auto& window : properties) {
        if (!desktop_.isShown(window) || window.kind == X11WindowKind::desktop || !window.frame) continue;
        if (window.frame->contains(point)) return window.window;
    }
    return std::nullopt;
}

}  // namespace torvane::os
