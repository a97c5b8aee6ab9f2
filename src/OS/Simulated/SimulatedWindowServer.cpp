/*
 * Serves window list reads for the simulated desktop and keeps the last list for reuse. A
 * whole-list read settles due frames, then builds anew if the request or the records' list
 * generation differs from the kept one. Building stamps every window in the stacking order with a
 * build number and a slot, by which the next build finds entries it can move across. Reads for one
 * owner use a second entry cached on the window and leave those slots alone. The stamps,
 * keptBuild_ and keptList_ describe one another and must change together.
 */
#include "OS/Simulated/SimulatedWindowServer.hpp"

#include <algorithm>
#include <stdexcept>

#include "OS/Simulated/SimulatedDesktopRecords.hpp"
#include "OS/Simulated/SimulatedWindowFrames.hpp"

namespace torvane::os {

// Positions count from the front. With the reference window at position 2 and onScreenAboveWindow
// set, on-screen windows at 0 and 1 pass, 3 fails, and 2 itself passes just when includingWindow
// is set. Without a reference position the on-screen and desktop element tests decide alone.
bool SimulatedWindowServer::isListed(bool onScreen, bool desktopElement, std::size_t position, std::uint32_t options,
                                     std::optional<std::size_t> relativePosition) {
    const bool onScreenOnly = (options & WindowListOption::onScreenOnly) != 0;
    const bool above = (options & WindowListOption::onScreenAboveWindow) != 0;
    const bool below = (options & WindowListOption::onScreenBelowWindow) != 0;
    const bool including = (options & WindowListOption::includingWindow) != 0;
    const bool excludeDesktop = (options & WindowListOption::excludeDesktopElements) != 0;
    if ((onScreenOnly || above || below) && !onScreen) return false;
    if (excludeDesktop && desktopElement) return false;
    if (!relativePosition) return true;
    if (position == *relativePosition) return including;
    return !((above && position > *relativePosition) || (below && position < *relativePosition));
}

// Layer, alpha and owner name are written here but not by refreshEntry, so an entry carried over
// from an earlier list keeps the values it was made with.
WindowInfo SimulatedWindowServer::entryFor(const SimulatedWindow& window, bool onScreen) const {
    WindowInfo entry;
    entry.number = window.number;
    entry.ownerPID = window.owner;
    entry.layer = window.state.layer;
    entry.alpha = window.state.alpha;
    if (const auto* app = records_.findApp(window.owner); app && app->state.name) entry.ownerName = *app->state.name;
    refreshEntry(entry, window, onScreen, true);
    return entry;
}

void SimulatedWindowServer::refreshEntry(WindowInfo& entry, const SimulatedWindow& window, bool onScreen,
                                         bool contentChanged) {
    if (contentChanged) {
        entry.bounds = window.state.frame;
        entry.name = window.state.title;
    }
    entry.isOnscreen = onScreen;
}

std::shared_ptr<std::vector<WindowInfo>> SimulatedWindowServer::build(std::uint32_t options, WindowID relativeToWindow,
                                                             bool takesOver) {
    const auto& order = records_.zOrder();
    std::optional<std::size_t> relativePosition;
    if (const auto relative = std::find(order.begin(), order.end(), relativeToWindow);
        relativeToWindow != 0 && relative != order.end()) {
        relativePosition = static_cast<std::size_t>(relative - order.begin());
    }
    auto list = std::make_shared<std::vector<WindowInfo>>();
    auto& items = *list;
    items.reserve(order.size());
    // The new number stays local until the loop is done, because hadEntry tests against the
    // previous build's. If that was 7, a window stamped 6 was not in the order then, and its slot
    // points into a list that is gone.
    const std::uint64_t thisBuild = keptBuild_ + 1;
    for (std::size_t position = 0; position < order.size(); ++position) {
        auto& window = records_.window(order[position]);
        const bool onScreen = records_.isOnScreen(window);
        auto& kept = window.listEntry;
        const bool hadEntry = takesOver && kept.build == keptBuild_ && kept.listed;
        if (!isListed(onScreen, window.state.desktopElement, position, options, relativePosition)) {
            kept = SimulatedWindow::ListEntry{thisBuild, 0, false, window.listedVersion, onScreen};
            continue;
        }
        if (hadEntry) {
            // The slot indexes the previous list, whose entry is left moved-from. A change of
            // visibility alone rewrites one flag; frame and title are copied when the version
            // differs.
            items.push_back(std::move((*keptList_)[kept.slot]));
            if (kept.version != window.listedVersion || kept.onScreen != onScreen) {
                refreshEntry(items.back(), window, onScreen, kept.version != window.listedVersion);
            }
        } else {
            items.push_back(entryFor(window, onScreen));
        }
        kept = SimulatedWindow::ListEntry{thisBuild, items.size() - 1, true, window.listedVersion, onScreen};
    }
    // Raw entries go in last, since the slots recorded above count windows alone. Positions are
    // clamped to the end and applied one after another: with windows A and B, X at 1 and then Y at
    // 1 give A, Y, X, B.
    for (const auto& [position, entry] : extraWindowListEntries_) {
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(position, items.size())), entry);
    }
    keptBuild_ = thisBuild;
    return list;
}

WindowInfoList SimulatedWindowServer::copyWindowInfo(std::uint32_t options, WindowID relativeToWindow) {
    if (!windowListAvailable_) return nullptr;
    settlePendingFrames();
    const bool sameRequest = keptList_ && options == keptOptions_ && relativeToWindow == keptRelativeTo_;
    if (!sameRequest || keptGeneration_ != records_.changes().windowListGeneration()) {
        // Entries are taken over only from a list nobody else holds any more, made for the same
        // request, with no raw entries mixed in.
        const bool takesOver = sameRequest && keptList_.use_count() == 1 && keptExtraEntries_ == 0;
        // Taking over empties the kept list's entries, so a use count of 2 would mean a reader
        // watching its list fall apart. Raw entries shift the windows behind them, and the stored
        // slots would then point at the wrong entries.
        keptList_ = build(options, relativeToWindow, takesOver);
        keptOptions_ = options;
        keptRelativeTo_ = relativeToWindow;
        keptExtraEntries_ = extraWindowListEntries_.size();
        keptGeneration_ = records_.changes().windowListGeneration();
    }
#ifndef NDEBUG
    // Nothing may change without the desktop saying so, and nothing taken over may be stale.
    const std::uint64_t keptBuild = keptBuild_;
    // This build stamps the windows with a number of its own. Request and records are the same, so
    // slots and flags come out equal, and putting back the build numbers is enough for the next
    // read to take entries over.
    const auto fresh = build(options, relativeToWindow, false);
    keptBuild_ = keptBuild;
    for (const auto number : records_.zOrder()) records_.window(number).listEntry.build = keptBuild;
    if (*fresh != *keptList_) throw std::logic_error("The simulated window list no longer shows the desktop as it is.");
#endif
    return keptList_;
}

void SimulatedWindowServer::settlePendingFrames() {
    frames_.settlePending();
}

std::optional<std::vector<PositionedWindowInfo>> SimulatedWindowServer::copyWindowInfoOfOwner(ProcessID owner,
                                                                                              std::uint32_t options) {
    if ((options & ~WindowListOption::excludeDesktopElements) != 0) return std::nullopt;
    if (!windowListAvailable_ || !extraWindowListEntries_.empty()) return std::nullopt;
    settlePendingFrames();
    // A current list answers through the reader's own index of it. A changed list is skipped for
    // the few reads that follow a change (the active app's windows after a Space change); past
    // them the reads are a pass over many apps, which then share one list built anew rather than
    // walk the whole order once per app.
    constexpr int readsApartPerChange = 8;
    const std::uint64_t generation = records_.changes().windowListGeneration();
    if (keptList_ && options == keptOptions_ && keptRelativeTo_ == 0 && keptGeneration_ == generation) {
        return std::nullopt;
    }
    // The count starts over when the generation moves. After a change, reads 1 to 8 are answered
    // here and the ninth returns nothing, so the whole list has to be read.
    if (ownerReadGeneration_ != generation) {
        ownerReadGeneration_ = generation;
        ownerReadsApart_ = 0;
    }
    if (ownerReadsApart_ == readsApartPerChange) return std::nullopt;
    ++ownerReadsApart_;
    const bool excludesDesktopElements = (options & WindowListOption::excludeDesktopElements) != 0;
    const bool skipsOthers = excludesDesktopElements && !records_.desktopElementWindows().empty();
    // The owner's windows come in the whole order's order: one walk to the last of them counts
    // the entries listed ahead of each.
    const auto& order = records_.zOrder();
    const auto& owned = records_.appZOrder(owner);
    std::vector<PositionedWindowInfo> entries;
    entries.reserve(owned.size());
    std::size_t listedAhead = 0;
    std::size_t next = 0;
    // Relies on appZOrder keeping the relative order of zOrder. Take the order 5, 8, 9, 12, with 5
    // an excluded desktop element and the owner holding 8 and 12: 5 is not counted, 8 gets
    // position 0, 9 raises the count to 2, and 12 gets position 2.
    for (std::size_t position = 0; position < order.size() && next < owned.size(); ++position) {
        const WindowID number = order[position];
        if (number != owned[next]) {
            if (!skipsOthers || !records_.desktopElementWindows().contains(number)) ++listedAhead;
            continue;
        }
        ++next;
        auto& window = records_.window(number);
        const bool onScreen = records_.isOnScreen(window);
        if (!isListed(onScreen, window.state.desktopElement, position, options, std::nullopt)) continue;
        auto& kept = window.ownEntry;
        if (!kept.entry) {
            kept = SimulatedWindow::OwnEntry{entryFor(window, onScreen), window.listedVersion, onScreen};
        } else if (kept.version != window.listedVersion || kept.onScreen != onScreen) {
            refreshEntry(*kept.entry, window, onScreen, kept.version != window.listedVersion);
            kept.version = window.listedVersion;
            kept.onScreen = onScreen;
        }
        entries.push_back(PositionedWindowInfo{listedAhead++, *kept.entry});
    }
#ifndef NDEBUG
    if (entries != ownerEntriesOfFreshList(owner, options)) {
        throw std::logic_error("The simulated window list of one app differs from its entries in the whole list.");
    }
#endif
    return entries;
}

std::vector<PositionedWindowInfo> SimulatedWindowServer::ownerEntriesOfFreshList(ProcessID owner, std::uint32_t options) {
    // Whole book entries are saved, not just the build number as in copyWindowInfo: these options
    // may differ from the kept list's, and slots and listed flags would then differ too.
    const std::uint64_t keptBuild = keptBuild_;
    std::vector<std::pair<WindowID, SimulatedWindow::ListEntry>> books;
    books.reserve(records_.zOrder().size());
    for (const auto number : records_.zOrder()) books.emplace_back(number, records_.window(number).listEntry);
    const auto fresh = build(options, 0, false);
    keptBuild_ = keptBuild;
    for (const auto& [number, entry] : books) records_.window(number).listEntry = entry;
    std::vector<PositionedWindowInfo> entries;
    for (std::size_t position = 0; position < fresh->size(); ++position) {
        const auto& entry = (*fresh)[position];
        if (entry.ownerPID == owner) entries.push_back(PositionedWindowInfo{position, entry});
    }
    return entries;
}

std::optional<std::uint64_t> SimulatedWindowServer::windowChangeCount(ProcessID owner) {
    return records_.changes().windowChangeCount(owner);
}

// The y axis is flipped against the primary display's height: with a height of 900, y 100 becomes
// 800. Windows are tried front to back and the first hit wins, each settled just before its own
// test.
std::optional<WindowID> SimulatedWindowServer::windowNumberAt(Point screenPoint) {
    const Point point{screenPoint.x, records_.primaryHeight() - screenPoint.y};
    for (const auto number : records_.zOrder()) {
        auto& window = records_.window(number);
        frames_.settle(window);
        if (!records_.isOnScreen(window) || window.state.desktopElement || window.state.layer < 0) continue;
        if (window.state.frame.contains(point)) return number;
    }
    return std::nullopt;
}

void SimulatedWindowServer::setWindowListAvailable(bool available) {
    windowListAvailable_ = available;
    records_.changes().windowListChanged();
    records_.changes().everyOwnerWindowsChanged();
}

// copyWindowInfo compares the generation, not the number of raw entries, so without this report it
// could hand out the kept list lacking the new entry.
void SimulatedWindowServer::insertWindowListEntry(std::size_t position, WindowInfo entry) {
    extraWindowListEntries_.emplace_back(position, std::move(entry));
    records_.changes().windowListChanged();
    records_.changes().everyOwnerWindowsChanged();
}

}  // namespace torvane::os
