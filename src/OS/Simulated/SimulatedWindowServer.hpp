#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OS/WindowServer.hpp"

namespace torvane::os {

class SimulatedDesktopRecords;
class SimulatedWindowFrames;
struct SimulatedApp;
struct SimulatedWindow;

// The window list of the simulated desktop. Building the list is the costly part of a read, so
// the last list is kept and handed out again until the desktop says something it shows has
// changed; then the entries of the windows that did not change are taken over, and only what
// changed in the others is written. Development builds check every list handed out against one
// built anew.
class SimulatedWindowServer final : public WindowServer {
public:
    SimulatedWindowServer(SimulatedDesktopRecords& records, SimulatedWindowFrames& frames)
        : records_(records), frames_(frames) {}

    WindowInfoList copyWindowInfo(std::uint32_t options, WindowID relativeToWindow) override;
    // Answered from the stacking order and the owner's windows alone, so a reader of one app's
    // windows costs what that app has, not what the desktop has; only for the requests whose
    // positions follow from the order alone (all windows, less desktop elements or not) and while
    // no raw entries are mixed in.
    std::optional<std::vector<PositionedWindowInfo>> copyWindowInfoOfOwner(ProcessID owner, std::uint32_t options) override;
    std::optional<std::uint64_t> windowChangeCount(ProcessID owner) override;
    std::optional<WindowID> windowNumberAt(Point screenPoint) override;

    // Faults, set by tests: no window list at all, or entries of no simulated window among the
    // windows' for readers to cope with, at a position (front to back).
    void setWindowListAvailable(bool available);
    void insertWindowListEntry(std::size_t position, WindowInfo entry);

private:
    static bool isListed(bool onScreen, bool desktopElement, std::size_t position, std::uint32_t options,
                         std::optional<std::size_t> relativePosition);
    WindowInfo entryFor(const SimulatedWindow& window, bool onScreen) const;
    // Writes what may change of a window over its entry: its frame and title when `contentChanged`,
    // and whether it is on screen.
    static void refreshEntry(WindowInfo& entry, const SimulatedWindow& window, bool onScreen, bool contentChanged);
    std::shared_ptr<std::vector<WindowInfo>> build(std::uint32_t options, WindowID relativeToWindow, bool takesOver);
    // Frames written a while ago show from their due time on: every read settles them first.
    void settlePendingFrames();
    // Development builds: the owner's entries of a list built anew, leaving the kept list's books
    // as they were.
    std::vector<PositionedWindowInfo> ownerEntriesOfFreshList(ProcessID owner, std::uint32_t options);

    SimulatedDesktopRecords& records_;
    SimulatedWindowFrames& frames_;
    bool windowListAvailable_ = true;
    std::vector<std::pair<std::size_t, WindowInfo>> extraWindowListEntries_;
    std::uint32_t keptOptions_ = 0;
    WindowID keptRelativeTo_ = 0;
    std::size_t keptExtraEntries_ = 0;
    std::uint64_t keptGeneration_ = 0;
    std::uint64_t keptBuild_ = 0;
    std::shared_ptr<std::vector<WindowInfo>> keptList_;
    // The list generation the owner reads answered apart were made at, and how many there were.
    std::optional<std::uint64_t> ownerReadGeneration_;
    int ownerReadsApart_ = 0;
};

}  // namespace torvane::os
