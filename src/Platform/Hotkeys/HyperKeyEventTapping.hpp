#pragma once

#include "Foundation/Task.hpp"
#include "Settings/ShortcutModifierSet.hpp"

namespace torvane {

// The Hyper key event tap as its controller holds it. Main thread, except `setModifiers`.
class HyperKeyEventTapping {
public:
    virtual ~HyperKeyEventTapping() = default;

    // Installs the tap; true when one is installed (also when one already was, which makes this a
    // check of it: a hold whose key is no longer down is let go).
    virtual bool start() = 0;
    // Cancels any Hyper hold (the synthetic modifiers are released) and removes the tap.
    virtual void stop() = 0;
    // Cancels any Hyper hold, waits until every synthetic release has been posted, removes the
    // tap, and tells whether synthetic modifiers were down or Hyper was held.
    virtual Task<bool> releaseSyntheticModifiersAndStop() = 0;
    // The Hyper modifier set of the current profile, already made effective; any thread.
    virtual void setModifiers(const ShortcutModifierSet& modifiers) = 0;
};

}  // namespace torvane
