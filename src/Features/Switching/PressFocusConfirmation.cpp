#include "Features/Switching/PressFocusConfirmation.hpp"

namespace torvane {

void PressFocusConfirmation::confirm(SelectedWindow selected, std::optional<os::KeyCode> keyCode) {
    task_.cancel();
    // A window that takes no keyboard focus is never kept active by the manager: it is in front by
    // being shown, which nothing here would confirm.
    if (services_.windowProvider.takesKeyboardFocus(selected.window) == false) return;
    // The task runs its lambda once: the window moves on into the confirmation, not copied.
    task_ = spawn(services_.context, [this, alive = std::weak_ptr<int>(alive_), selected = std::move(selected), keyCode,
                                      sequence = services_.explicitFocus.value()]() mutable -> Task<void> {
        if (alive.expired()) co_return;
        co_await run(std::move(selected), keyCode, sequence);
    });
}

Task<void> PressFocusConfirmation::run(SelectedWindow selected, std::optional<os::KeyCode> keyCode, std::uint64_t sequence) {
    const std::weak_ptr<int> alive = alive_;
    const auto overtaken = [&] { return alive.expired() || services_.explicitFocus.value() != sequence; };
    // Nearly every confirmation ends by being cancelled by the next press, so a cancelled wait
    // simply ends it, without a throw.
    // The key grab lasts while the press's key is down.
    Duration held{};
    while (keyCode && services_.keyEvents.keyState(os::EventSourceStateID::combinedSessionState, *keyCode)) {
        if (held >= longestKeyHold) co_return;
        if (!co_await sleepUnlessCancelled(keyReleasePollInterval) || overtaken()) co_return;
        held += keyReleasePollInterval;
    }
    bool moved = false;
    for (Duration waited{}; waited < settleTime && !moved; waited += settleCheckInterval) {
        if (!co_await sleepUnlessCancelled(settleCheckInterval) || overtaken()) co_return;
        moved = movedAway(selected);
    }
    if (!moved) co_return;
    services_.switchingLog.info("The window manager moved the focus away from {} after the shortcut; focusing it again",
                                selected.window.title);
    (void)services_.focus.focusWindow(selected.window, selected.owner);
}

bool PressFocusConfirmation::movedAway(const SelectedWindow& selected) {
    const auto active = services_.appProvider.applicationProvider().activeApplication();
    if (!active || active->processIdentifier != selected.owner.processIdentifier) return true;
    const auto focused = services_.windowProvider.focusedWindow(*active, false);
    return focused && focused->id != selected.window.id;
}

}  // namespace torvane
