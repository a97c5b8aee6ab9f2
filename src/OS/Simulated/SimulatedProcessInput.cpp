/*
 * Keeps a bounded list of input per process under one lock; reading hands out a copy, which stays
 * unchanged while other threads go on delivering, and is empty for an unknown process.
 */
#include "OS/Simulated/SimulatedProcessInput.hpp"

#include "Foundation/BoundedRecords.hpp"

namespace torvane::os {

void SimulatedProcessInput::deliver(ProcessID pid, ProcessInput input) {
    const std::lock_guard lock(mutex_);
    appendBounded(input_[pid], std::move(input));
}

std::vector<ProcessInput> SimulatedProcessInput::of(ProcessID pid) const {
    const std::lock_guard lock(mutex_);
    const auto found = input_.find(pid);
    return found == input_.end() ? std::vector<ProcessInput>{} : found->second;
}

void SimulatedProcessInput::forget(ProcessID pid) {
    const std::lock_guard lock(mutex_);
    input_.erase(pid);
}

}  // namespace torvane::os
