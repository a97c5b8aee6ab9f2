#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "Settings/PhysicalShiftRequirement.hpp"

namespace torvane {

// Where the hot-key engine reads which physical Shift keys are down. The composition root points
// it at the built-in Hyper key's tap; until then every read answers "nothing down, unresolved".
// Any thread: the modifier-only tap's callback reads it too.
class PhysicalShiftSnapshotReader {
public:
    using ReadSnapshot = std::function<HyperKeyPhysicalShiftSnapshot()>;

    PhysicalShiftSnapshotReader();
    PhysicalShiftSnapshotReader(const PhysicalShiftSnapshotReader&) = delete;
    PhysicalShiftSnapshotReader& operator=(const PhysicalShiftSnapshotReader&) = delete;

    // The callback is fetched under the lock and called after it is released, so the callback
    // may take its own source's lock without ever holding both.
    HyperKeyPhysicalShiftSnapshot read() const;
    void setReadSnapshot(ReadSnapshot readSnapshot);

private:
    mutable std::mutex lock_;
    std::shared_ptr<const ReadSnapshot> readSnapshot_;
};

}  // namespace torvane
