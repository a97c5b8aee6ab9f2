#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "OS/KeyEvents.hpp"
#include "OS/PlatformIdentifiers.hpp"

namespace torvane::os {

// Input that reached one process: key events (typed while it was frontmost, or posted to it)
// and raw event records posted to it.
struct ProcessInput {
    enum class Source { typed, postedKeyEvent, eventRecord };
    Source source = Source::typed;
    std::optional<KeyEvent> keyEvent;
    std::vector<std::uint8_t> record;
    bool operator==(const ProcessInput&) const = default;
};

// What reached each process of the simulated desktop, newest records only. The keyboard delivers
// from its own threads, so every entry point takes the lock.
class SimulatedProcessInput {
public:
    void deliver(ProcessID pid, ProcessInput input);
    std::vector<ProcessInput> of(ProcessID pid) const;
    // What reached a process goes with it: a long run launches and quits apps without end.
    void forget(ProcessID pid);

private:
    mutable std::mutex mutex_;
    std::map<ProcessID, std::vector<ProcessInput>> input_;
};

}  // namespace torvane::os
