#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "Foundation/Clock.hpp"
#include "OS/HotKeys.hpp"
#include "OS/KeyEvents.hpp"

namespace torvane::os {

// The simulated hot-key service. A registered key and modifier combination is unique
// system-wide; other programs' combinations can be staged with `refuseHotKey`.
class SimulatedHotKeys final : public HotKeyService {
public:
    struct RegisteredHotKey {
        HotKeyRef ref;
        std::uint32_t keyCode = 0;
        CarbonModifiers modifiers = 0;
        HotKeyID hotKeyID;
        bool operator==(const RegisteredHotKey&) const = default;
    };

    explicit SimulatedHotKeys(const Clock& clock);

    std::expected<HotKeyHandlerRef, OSStatus> installHotKeyHandler(HotKeyHandler handler) override;
    OSStatus removeHotKeyHandler(HotKeyHandlerRef handler) override;
    std::expected<HotKeyRef, OSStatus> registerHotKey(std::uint32_t keyCode,
                                                      CarbonModifiers modifiers,
                                                      HotKeyID hotKeyID) override;
    OSStatus unregisterHotKey(HotKeyRef hotKey) override;

    // Offers a key event that has passed the event taps, on the main thread. A key down matching
    // a hot key (auto-repeats included) fires `pressed`; the key up of a key whose down fired
    // fires `released`. True when a hot key took the event.
    bool route(const KeyEvent& event);

    // Test kit.
    // Registrations of this combination fail with `status` (by default as if another program
    // held it) until `allowHotKey`.
    void refuseHotKey(std::uint32_t keyCode, CarbonModifiers modifiers,
                      OSStatus status = eventHotKeyExistsErr);
    void allowHotKey(std::uint32_t keyCode, CarbonModifiers modifiers);
    // The next handler installation or removal fails with the status.
    // Sends the handlers an event whose hot-key id cannot be read (reading it answers
    // `readStatus`), on the calling thread; returns what the handlers answered.
    OSStatus sendEventWithUnreadableID(HotKeyEventKind kind, OSStatus readStatus = eventParameterNotFoundErr);
    void failNextHandlerInstall(OSStatus status);
    void failNextHandlerRemoval(OSStatus status);
    std::vector<RegisteredHotKey> registeredHotKeys() const;
    std::size_t handlerCount() const;
    // Every hot-key event fired, whether or not a handler took it, oldest first.
    std::vector<HotKeyEvent> firings() const;
    void clearJournal();

private:
    using Chord = std::pair<std::uint32_t, CarbonModifiers>;

    // The answer of the last handler asked (`eventNotHandledErr` when none took it).
    OSStatus fire(const HotKeyEvent& event);

    const Clock& clock_;
    mutable std::mutex mutex_;
    std::uint64_t nextRef_ = 1;
    std::vector<RegisteredHotKey> hotKeys_;
    std::vector<std::pair<HotKeyHandlerRef, std::shared_ptr<const HotKeyHandler>>> handlers_;
    std::map<Chord, OSStatus> refusedChords_;
    std::optional<OSStatus> nextInstallFailure_;
    std::optional<OSStatus> nextRemovalFailure_;
    // Key codes whose key down fired a hot key, until their key up.
    std::map<KeyCode, HotKeyRef> pressedByKeyCode_;
    std::vector<HotKeyEvent> firings_;
};

}  // namespace torvane::os
