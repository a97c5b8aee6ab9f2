/*
 * Answers window list queries from the desktop's client list and window cache. Each public method
 * first lets the desktop catch up with its events, then reads the window parts it needs, and
 * entryFor turns one window into a list entry. copyWindowInfo walks the whole stacking order,
 * while copyWindowInfoOfOwner works out the positions of one app's windows by counting. Both must
 * leave out the same windows, or those positions would no longer match the full list.
 */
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
    // Reached only by a value outside the named kinds. The switch has no default, so a compiler
    // can warn when a new kind gets no level.
    return 0;
}

}  // namespace

namespace {

// What a list entry shows of a window.
constexpr unsigned listedParts = X11WindowPart::title | X11WindowPart::desktop | X11WindowPart::state |
                                 X11WindowPart::kind | X11WindowPart::frame | X11WindowPart::opacity;

}  // namespace

// A window the desktop does not track gets owner 0. A missing frame is passed on as an empty
// rectangle, so the entry still appears in the list.
WindowInfo X11WindowServer::entryFor(const X11WindowProperties& window, bool onScreen) {
    const auto* tracked = desktop_.findWindow(window.window);
    WindowInfo entry;
    entry.number = window.window;
    entry.ownerPID = tracked ? tracked->identity.pid : 0;
    entry.bounds = desktop_.coordinates().rootToWindowServer(window.frame.value_or(Rect{}));
    entry.layer = layerOf(window.kind);
    entry.alpha = window.opacity;
    if (const auto* app = desktop_.apps_.findApp(entry.ownerPID)) entry.ownerName = app->name;
    entry.name = window.title;
    entry.isOnscreen = onScreen;
    return entry;
}

WindowInfoList X11WindowServer::copyWindowInfo(std::uint32_t options, WindowID relativeToWindow) {
    desktop_.catchUp();
    // A null list means the connection failed; an empty list means that no window matched.
    if (desktop_.connection().hasFailed()) return nullptr;
    const bool onScreenOnly = (options & WindowListOption::onScreenOnly) != 0;
    const bool above = (options & WindowListOption::onScreenAboveWindow) != 0;
    const bool below = (options & WindowListOption::onScreenBelowWindow) != 0;
    const bool including = (options & WindowListOption::includingWindow) != 0;
    const bool excludeDesktop = (options & WindowListOption::excludeDesktopElements) != 0;

    const auto order = desktop_.windowsFrontToBack();
    const auto relative = std::ranges::find(order, relativeToWindow);
    // With id 0, or an id that is not in the list, the relative options pick no side, and the
    // windows are filtered only by visibility and kind.
    const bool hasRelative = relativeToWindow != 0 && relative != order.end();
    // The loop below relies on the properties standing in the same order as the ids, one for each.
    const auto properties = desktop_.readWindows(order, listedParts);
    auto list = std::make_shared<std::vector<WindowInfo>>();
    list->reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto& window = properties[i];
        if (!window.exists) continue;
        const bool onScreen = desktop_.isShown(window);
        // Asking for windows above or below another implies windows on screen, even without the
        // option for it.
        if ((onScreenOnly || above || below) && !onScreen) continue;
        if (excludeDesktop && window.kind == X11WindowKind::desktop) continue;
        if (hasRelative) {
            const auto it = order.begin() + static_cast<std::ptrdiff_t>(i);
            // The order runs front to back, so a smaller index is nearer the front. With windows
            // 7, 8, 9 and 8 as the relative one, "above" keeps 7 and drops 9, "below" keeps 9 and
            // drops 7, and 8 itself stays only when it is asked for.
            if (it == relative) {
                if (!including) continue;
            } else if ((above && it > relative) || (below && it < relative)) {
                continue;
            }
        }
        list->push_back(entryFor(window, onScreen));
    }
    return list;
}

// Gives nothing when it cannot answer, which differs from an empty list for an owner without
// windows.
std::optional<std::vector<PositionedWindowInfo>> X11WindowServer::copyWindowInfoOfOwner(ProcessID owner,
                                                                                       std::uint32_t options) {
    // Positions are counted within the full list, so an option that narrows it by visibility or by
    // a relative window is turned down.
    if ((options & ~WindowListOption::excludeDesktopElements) != 0) return std::nullopt;
    desktop_.catchUp();
    if (desktop_.connection().hasFailed()) return std::nullopt;
    const bool excludeDesktop = (options & WindowListOption::excludeDesktopElements) != 0;
    auto& cache = desktop_.windowCache_;
    const auto& clientList = desktop_.clientList_;
    // A window's position is its place in the client list less the ids in front of it the list
    // leaves out: ids that name no window, windows gone, desktop windows when those are left out.
    // Those are few and known apart, so only the owner's windows and they are looked at; a window
    // whose kind an event changed is read again first, as the whole list would.
    cache.loadDropped(X11WindowPart::kind);
    const auto* app = desktop_.apps_.findApp(owner);
    std::vector<std::pair<std::size_t, xcb_window_t>> owned;
    if (app) {
        cache.load(app->windows, listedParts);
        for (const auto window : app->windows) owned.emplace_back(clientList.positionOf(window), window);
    }
    // The client list runs back to front, so sorting by falling place puts the owner's frontmost
    // window first.
    std::ranges::sort(owned, std::greater<>());
    std::vector<std::size_t> leftOut;
    for (const auto window : desktop_.listedNonWindows_) leftOut.push_back(clientList.positionOf(window));
    for (const auto window : cache.goneOrDesktop()) {
        const auto* held = cache.find(window);
        // Windows that are gone leave the list in any case, desktop windows only when the caller
        // excludes them.
        if (held && (!held->exists || excludeDesktop)) leftOut.push_back(clientList.positionOf(window));
    }
    // The binary search below needs the places in rising order.
    std::ranges::sort(leftOut);
    std::vector<PositionedWindowInfo> entries;
    entries.reserve(owned.size());
    for (const auto& [place, window] : owned) {
        const auto* held = cache.find(window);
        // A window the cache does not hold was gone when it was first read.
        if (!held || !held->exists || (excludeDesktop && held->kind == X11WindowKind::desktop)) continue;
        const auto leftOutAhead = static_cast<std::size_t>(leftOut.end() - std::ranges::upper_bound(leftOut, place));
        // Counts from the front, less the left-out ids nearer to it. In a list of 5 with place 3
        // left out, the window at place 1 gets 5 - 1 - 1 - 1 = 2: places 4 and 2 come before it as
        // 0 and 1.
        const auto position = clientList.size() - 1 - place - leftOutAhead;
        entries.push_back(PositionedWindowInfo{position, entryFor(*held, desktop_.isShown(*held))});
    }
    return entries;
}

// Catching up first lets changes that are already waiting be part of the count.
std::optional<std::uint64_t> X11WindowServer::windowChangeCount(ProcessID owner) {
    desktop_.catchUp();
    return desktop_.windowCache_.changeCount(owner);
}

std::optional<WindowID> X11WindowServer::windowNumberAt(Point screenPoint) {
    desktop_.catchUp();
    // Window frames are kept in root coordinates, so the point is converted once instead of every
    // frame.
    const Point point = desktop_.coordinates().screenToRoot(screenPoint);
    const auto order = desktop_.windowsFrontToBack();
    const auto properties = desktop_.readWindows(
        order, X11WindowPart::desktop | X11WindowPart::state | X11WindowPart::kind | X11WindowPart::frame);
    for (const auto& window : properties) {
        if (!desktop_.isShown(window) || window.kind == X11WindowKind::desktop || !window.frame) continue;
        // The windows come front to back, so the first frame that holds the point is the topmost
        // one. Desktop windows were passed over above, so a point on the bare desktop gives
        // nothing.
        if (window.frame->contains(point)) return window.window;
    }
    return std::nullopt;
}

}  // namespace torvane::os
