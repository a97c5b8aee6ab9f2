#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

namespace torvane {

// Decides whether the Hyper key's debug recorder records at all, and numbers what it records.
// The event tap and the modifier poster both draw from it on their own threads, so observed and
// posted events share one numbering; with recording off a draw costs one lock and unlock.
class HyperKeyDebugRecordingGate {
public:
    // The next sequence number (1 first), or nothing while recording is off. Any thread.
    std::optional<std::uint64_t> nextSequenceIfEnabled();

    // For a view of the recorder: records are made only while it is on (off at first). Any thread.
    void setEnabled(bool enabled);
    bool isEnabled() const;

private:
    mutable std::mutex mutex_;
    bool enabled_ = false;
    std::uint64_t nextSequence_ = 0;
};

}  // namespace torvane
