#include "Platform/Hotkeys/HyperKeyPhysicalShiftTracker.hpp"

namespace torvane {

namespace {

// A change of one Shift key while the Shift flag is set: `own` is that key, `other` the other one.
void shiftKeyChanged(bool& own, bool& other, bool isResolved) {
    if (!isResolved) return;
    if (!own) {
        own = true;
    } else if (other) {
        // The flag is still set because the other key holds it: this key was let go.
        own = false;
    }
}

}  // namespace

const HyperKeyPhysicalShiftSnapshot& HyperKeyPhysicalShiftTracker::update(const os::KeyEvent& event, bool isOwnShiftDown) {
    const bool isLeftDown = (event.flags & os::EventFlag::leftShift) != 0;
    const bool isRightDown = (event.flags & os::EventFlag::rightShift) != 0;
    if (isLeftDown || isRightDown) {
        snapshot = {isLeftDown, isRightDown, true};
        return snapshot;
    }
    if ((event.flags & os::EventFlag::shift) == 0 || isOwnShiftDown) {
        snapshot = {false, false, true};
        return snapshot;
    }
    const bool isShiftKeyChange = event.type == os::EventType::flagsChanged &&
                                  (event.keyCode == os::vk::shift || event.keyCode == os::vk::rightShift);
    if (isShiftKeyChange && event.keyCode == os::vk::shift) {
        shiftKeyChanged(snapshot.isLeftShiftDown, snapshot.isRightShiftDown, snapshot.isResolved);
    } else if (isShiftKeyChange) {
        shiftKeyChanged(snapshot.isRightShiftDown, snapshot.isLeftShiftDown, snapshot.isResolved);
    } else if (snapshot.isResolved && !snapshot.isLeftShiftDown && !snapshot.isRightShiftDown) {
        // Shift is held, yet neither key was seen going down.
        snapshot = {false, false, false};
    }
    return snapshot;
}

}  // namespace torvane
