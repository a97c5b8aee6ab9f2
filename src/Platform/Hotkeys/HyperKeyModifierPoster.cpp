/*
 * Builds every event from a new source, marked before the event is created from it.
 */
#include "Platform/Hotkeys/HyperKeyModifierPoster.hpp"

#include "Platform/Hotkeys/HyperKeyEventMarker.hpp"

namespace torvane {

HyperKeyModifierPoster makeHyperKeyModifierPoster(os::KeyEventService& keys) {
    return [&keys](const HyperKeySyntheticModifierEvent& modifier) {
        auto source = keys.createEventSource(os::EventSourceStateID::hidSystemState);
        if (source) source->userData = hyperKeyEventMarker;
        auto event = keys.createKeyboardEvent(source, modifier.keyCode, modifier.isDown);
        if (!event) return;
        event->flags = modifier.flags;
        // Set explicitly, so the event counts as a modifier change whatever type it was created
        // with.
        event->type = os::EventType::flagsChanged;
        keys.post(*event);
    };
}

}  // namespace torvane
