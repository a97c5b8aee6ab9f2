/*
 * Changes the flag at once but posts the signal, so a handler gets the value of its own change
 * even if the flag has moved on since.
 */
#include "OS/Simulated/SimulatedCompositing.hpp"

#include "OS/Simulated/SimulatedDeferredWork.hpp"

namespace torvane::os {

Subscription SimulatedCompositing::observeCompositing(std::function<void(bool)> handler) {
    return changed_.subscribe(std::move(handler));
}

void SimulatedCompositing::setCompositing(bool compositing) {
    if (compositing == isCompositing_) return;
    isCompositing_ = compositing;
    later_.post([this, compositing] { changed_.emit(compositing); });
}

}  // namespace torvane::os
