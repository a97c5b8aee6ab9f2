#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace torvane::os {

// One keyboard layout: what each physical key (by its virtual key code) types.
class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;

    // The text the key types with no modifier held, or nothing when the layout cannot translate
    // the key or it types no character.
    virtual std::optional<std::string> textForKeyCode(std::uint16_t keyCode) const = 0;
};

// Where the current keyboard layout comes from. Asked anew at every lookup, so a switch of input
// source takes effect at once. Implementations are safe to call from any thread.
class KeyboardLayoutProvider {
public:
    virtual ~KeyboardLayoutProvider() = default;

    // The current layout, or nothing when the system reports none (lookups then use the key-name
    // table alone).
    virtual std::shared_ptr<const KeyboardLayout> currentKeyboardLayout() const = 0;
};

// A layout given as a table from key code to text; keys not in the table type nothing.
class TableKeyboardLayout final : public KeyboardLayout {
public:
    explicit TableKeyboardLayout(std::map<std::uint16_t, std::string> textsByKeyCode)
        : textsByKeyCode_(std::move(textsByKeyCode)) {}

    std::optional<std::string> textForKeyCode(std::uint16_t keyCode) const override;

private:
    std::map<std::uint16_t, std::string> textsByKeyCode_;
};

// Holds whichever layout it was last given; the program's default, and what tests switch.
class SelectedKeyboardLayoutProvider final : public KeyboardLayoutProvider {
public:
    explicit SelectedKeyboardLayoutProvider(std::shared_ptr<const KeyboardLayout> layout) : layout_(std::move(layout)) {}

    std::shared_ptr<const KeyboardLayout> currentKeyboardLayout() const override;
    void select(std::shared_ptr<const KeyboardLayout> layout);

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const KeyboardLayout> layout_;
};

}  // namespace torvane::os
