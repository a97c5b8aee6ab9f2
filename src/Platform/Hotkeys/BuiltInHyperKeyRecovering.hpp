#pragma once

#include "Foundation/Task.hpp"
#include "Platform/Hotkeys/HyperKeyRecoveryResult.hpp"

namespace torvane {

// What performs a reset of both layers of the built-in Hyper key. Main thread.
class BuiltInHyperKeyRecovering {
public:
    virtual ~BuiltInHyperKeyRecovering() = default;
    virtual Task<HyperKeyRecoveryResult> recover() = 0;
};

}  // namespace torvane
