#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "Foundation/Logger.hpp"
#include "OS/HotKeys.hpp"
#include "OS/KeyEvents.hpp"
#include "Platform/Hotkeys/ControlHotkeyRegistry.hpp"
#include "Platform/Hotkeys/EventTapKeyEventRecorder.hpp"
#include "Platform/Hotkeys/HyperKeyTriggerEvent.hpp"
#include "Platform/Hotkeys/LayoutCreatorControl.hpp"
#include "Platform/Hotkeys/LayoutCreatorHotkeyConfiguration.hpp"
#include "Platform/Hotkeys/LayoutPlacementActionKey.hpp"
#include "Platform/Hotkeys/ModifierOnlyHotkeyStateMachine.hpp"
#include "Platform/Hotkeys/QuickLayoutControl.hpp"
#include "Platform/Hotkeys/QuickLayoutControlHotkeys.hpp"
#include "Platform/Hotkeys/QuickLayoutHotkeyConfiguration.hpp"
#include "Settings/PhysicalShiftRequirement.hpp"
#include "Settings/ShortcutModifierSet.hpp"

namespace torvane {

// What the overlay control keys use of the hot-key engine that owns them.
struct OverlayControlKeysServices {
    os::HotKeyService& hotKeys;
    // Every control key is named to the system by the engine's signature.
    std::uint32_t hotKeySignature;
    // The engine's "Hotkeys" logger.
    const Logger& logger;
    // Told which keys belong to the Quick Layout overlay, so they do not count as keys pressed
    // during a hold.
    EventTapKeyEventRecorder& eventTapKeyEvents;
    // The engine's hot-key state: read, never changed here.
    const ModifierOnlyHotkeyStateMachine& modifierOnlyStateMachine;
    const bool& usesPhysicalHyperInput;
    // The modifiers that make up Hyper; none without a modifier-only registration.
    std::function<std::optional<ShortcutModifierSet>()> hyperModifiers;
    // A number from the engine's one hot-key id counter.
    std::function<std::uint32_t()> takeNumericID;
    // A control key that keeps a Quick Layout hold alive restarts the hold.
    std::function<void()> restartModifierOnlyHold;
    // The engine's client callbacks, read at each delivery (the client may replace them).
    const std::function<void(const QuickLayoutControl&)>& onQuickLayoutControl;
    const std::function<void(const LayoutCreatorControl&)>& onLayoutCreatorControl;
};

// The control keys of the Quick Layout and Layout Creator overlays: registered as system hot keys
// only while the overlay's configuration is enabled, looked up for injected input, and the
// bookkeeping of each overlay's action key (a custom key, Shift, or right Shift alone; both Shift
// keys down void the right-Shift key until both are up again). Owned by `GlobalHotkeyEngine`,
// which calls it on the main thread only; the tables themselves are the pure
// `QuickLayoutControlHotkeys` and `LayoutCreatorControlHotkeys`.
class OverlayControlKeys {
public:
    explicit OverlayControlKeys(OverlayControlKeysServices services) : services_(std::move(services)) {}

    // Make the registered control keys match; an equal configuration changes nothing.
    void applyQuickLayoutHotkeyConfiguration(const QuickLayoutHotkeyConfiguration& configuration);
    void applyLayoutCreatorHotkeyConfiguration(const LayoutCreatorHotkeyConfiguration& configuration);
    void clearQuickLayoutControls();
    void clearLayoutCreatorControls();
    // Both overlays' keys go and both applied configurations are forgotten.
    void forgetAll();
    // Before a registration pass: an overlay whose applied configuration differs from the one it
    // is about to get lets its keys go now and forgets the configuration, so that the global
    // shortcuts registered first find those keys free (as when every key was let go before a
    // pass); an overlay whose configuration stays keeps its keys.
    void releaseUnlike(const QuickLayoutHotkeyConfiguration& quickLayout,
                       const LayoutCreatorHotkeyConfiguration& layoutCreator);

    void deliverQuickLayoutControl(const QuickLayoutControl& control);
    void deliverLayoutCreatorControl(const LayoutCreatorControl& control);
    // Tracks the Quick Layout action key through one key or modifier event.
    void updateQuickLayoutActionKey(os::KeyCode keyCode, bool isDown, os::EventFlags modifierFlags,
                                    const HyperKeyPhysicalShiftSnapshot& physicalShifts);
    // Tracks both action keys through a key event when a custom action key is in use.
    void updateLayoutActionKeys(os::KeyCode keyCode, bool isDown, os::EventFlags modifierFlags,
                                const HyperKeyPhysicalShiftSnapshot& physicalShifts);
    // The Layout Creator half of `updateLayoutActionKeys`; nothing while its keys are off.
    void updateLayoutCreatorActionKey(os::KeyCode keyCode, bool isDown, os::EventFlags modifierFlags,
                                      const HyperKeyPhysicalShiftSnapshot& physicalShifts);
    // The Layout Creator action key's own hot key went down or up.
    void updateLayoutCreatorActionKeyFromHotKey(bool isPressed, const HyperKeyPhysicalShiftSnapshot& physicalShifts);

    // Injected input, which reaches no system hot key: what the tables make of a key.
    bool isLayoutActionKey(os::KeyCode keyCode) const;
    bool isQuickLayoutControlKey(os::KeyCode keyCode, os::EventFlags modifierFlags,
                                 const HyperKeyPhysicalShiftSnapshot& physicalShifts) const;
    std::optional<LayoutCreatorControl> injectedLayoutCreatorControl(
        os::KeyCode keyCode, os::EventFlags modifierFlags, const HyperKeyPhysicalShiftSnapshot& physicalShifts) const;
    std::optional<QuickLayoutControl> injectedQuickLayoutControl(os::KeyCode keyCode, os::EventFlags modifierFlags,
                                                                 const HyperKeyPhysicalShiftSnapshot& physicalShifts) const;
    // Keys of the Quick Layout overlay that do not spoil a hold while they are still down.
    bool isHoldKeepingKey(os::KeyCode keyCode) const;

    const ControlHotkeyRegistry<QuickLayoutControl>& quickLayoutControls() const { return quickLayoutControls_; }
    const ControlHotkeyRegistry<LayoutCreatorHotkeyAction>& layoutCreatorControls() const { return layoutCreatorControls_; }
    const std::optional<QuickLayoutHotkeyConfiguration>& appliedQuickLayoutConfiguration() const {
        return appliedQuickLayoutConfiguration_;
    }
    const std::optional<LayoutCreatorHotkeyConfiguration>& appliedLayoutCreatorConfiguration() const {
        return appliedLayoutCreatorConfiguration_;
    }
    const LayoutPlacementActionKey& quickLayoutActionKey() const { return quickLayoutActionKey_; }
    bool isQuickLayoutActionKeyPressed() const { return isQuickLayoutActionKeyPressed_; }
    bool isLayoutCreatorActionKeyPressed() const { return isLayoutCreatorActionKeyPressed_; }
    bool isLayoutCreatorControlsEnabled() const { return isLayoutCreatorControlsEnabled_; }

private:
    template <class Control>
    void registerControlRow(ControlHotkeyRegistry<Control>& registry, std::uint32_t keyCode,
                            os::CarbonModifiers modifiers, const Control& control,
                            PhysicalShiftRequirement physicalShiftRequirement, std::string_view label);
    // True when the event ends in the right-Shift rejection (and the key counts as up).
    bool isLayoutCreatorActionKeyRejected(const HyperKeyPhysicalShiftSnapshot& physicalShifts);
    void notifyQuickLayoutControl(const QuickLayoutControl& control);
    // The Quick Layout table for injected input under the current Hyper modifiers, with or without
    // the Vim rows. The hot-key engine asks at every key of a hold, so each of the two tables is
    // kept with the inputs it was built from and built again only when one of them differs.
    const std::vector<QuickLayoutControlHotkey>& injectedQuickLayoutRows(const ShortcutModifierSet& hyperModifiers,
                                                                         bool usesVimNavigationKeys) const;

    OverlayControlKeysServices services_;

    ControlHotkeyRegistry<QuickLayoutControl> quickLayoutControls_;
    std::optional<QuickLayoutHotkeyConfiguration> appliedQuickLayoutConfiguration_;
    std::set<os::KeyCode> quickLayoutTransientShortcutKeyCodes_;
    std::set<os::KeyCode> quickLayoutVimNavigationKeyCodes_;
    LayoutPlacementActionKey quickLayoutActionKey_;
    bool isQuickLayoutActionKeyPressed_ = false;
    bool isQuickLayoutActionKeyRejectedUntilShiftRelease_ = false;
    ControlHotkeyRegistry<LayoutCreatorHotkeyAction> layoutCreatorControls_;
    std::optional<LayoutCreatorHotkeyConfiguration> appliedLayoutCreatorConfiguration_;
    LayoutPlacementActionKey layoutCreatorActionKey_;
    std::set<os::KeyCode> layoutCreatorVimNavigationKeyCodes_;
    bool isLayoutCreatorControlsEnabled_ = false;
    bool isLayoutCreatorActionKeyPressed_ = false;
    bool isLayoutCreatorActionKeyRejectedUntilShiftRelease_ = false;

    struct QuickLayoutRows {
        ShortcutModifierSet hyperModifiers;
        LayoutPlacementActionKey actionKey;
        std::vector<KeyBinding> transientShortcutKeys;
        std::vector<QuickLayoutControlHotkey> rows;
    };
    // Without and with the Vim rows.
    mutable std::array<std::optional<QuickLayoutRows>, 2> injectedQuickLayoutRows_;
};

}  // namespace torvane
