#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "Foundation/Uuid.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"

namespace torvane {

// The live windows of one workspace's members as a show resolved them, carried from stage to
// stage (prune, restore, focus plan, focus run): resolving a member reads its app's windows, which
// is most of what a show costs. An entry is good while the window server's change count of its
// owner's windows stays where it stood when the entry was made; where the window server keeps no
// count, no entry is ever good again and every stage resolves afresh. Each stage also asks whether
// the window still lies on the workspace's display and Space; what that reads of the window (its
// Spaces and its frame) is kept in the entry as well, so a show reads it once per member, and the
// frame the show itself wrote takes the read frame's place. Plain value, main thread.
class WorkspaceMemberWindows {
public:
    struct Entry {
        // Minimized windows included; none when the member has no window now.
        std::optional<SelectedWindow> window;
        os::ProcessID ownerPID = 0;
        std::optional<std::uint64_t> changeCount;
        // Each set once read: the Spaces the window server reported for the window (none when it
        // reported none) and the window's frame (none when it could not be read).
        std::optional<std::optional<std::vector<os::SpaceID>>> reportedSpaces;
        std::optional<std::optional<Rect>> frame;
    };

    // The entry of the member, when one was made and its owner's windows still count `changeCount`.
    const Entry* current(const Uuid& memberID, const std::optional<std::uint64_t>& changeCount) const;
    Entry* current(const Uuid& memberID, const std::optional<std::uint64_t>& changeCount);
    Entry& remember(const Uuid& memberID, Entry entry);
    // After the show's own writes, made with nothing else running in between (an unanimated
    // restore): the moved windows stand at `frames` (by member id, their read frames too), and the
    // owners' counts, moved
    // on by those writes alone, become the entries' own. `changeCount` reads an owner's count now.
    void adoptOwnWrites(const std::map<Uuid, Rect>& frames,
                        const std::function<std::optional<std::uint64_t>(os::ProcessID)>& changeCount);
    void forget(const Uuid& memberID) { entries_.erase(memberID); }
    bool empty() const { return entries_.empty(); }

private:
    std::map<Uuid, Entry> entries_;
};

}  // namespace torvane
