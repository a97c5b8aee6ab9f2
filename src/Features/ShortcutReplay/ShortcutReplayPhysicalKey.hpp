#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// The keyboard event flag bits a modifier key sets while it is down.
namespace replayKeyFlag {
inline constexpr std::uint64_t alphaShift = 0x10000;
inline constexpr std::uint64_t shift = 0x20000;
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t alternate = 0x80000;
inline constexpr std::uint64_t command = 0x100000;
inline constexpr std::uint64_t secondaryFunction = 0x800000;
}  // namespace replayKeyFlag

// A key that a replay presses or that the keystroke monitor sees: the virtual key code, the
// modifier flag it contributes (none for ordinary keys and for Hyper) and the name shown for it.
struct ShortcutReplayPhysicalKey {
    // F18, which the Hyper key is remapped to; a replay hands it to the hot-key engine instead.
    static constexpr std::uint16_t hyperKeyCode = 79;

    std::uint16_t keyCode = 0;
    std::optional<std::uint64_t> flag{};
    std::string displayName{};

    bool operator==(const ShortcutReplayPhysicalKey&) const = default;

    // The keys a script token names: one key, or none when the token names no key. Tokens are
    // trimmed, lose every "_" and "-" and are compared in lower case, so Left_Arrow is leftarrow.
    static std::vector<ShortcutReplayPhysicalKey> keys(std::string_view token);
    // How an observed key code is shown, or nothing for a code with no name.
    static std::optional<ShortcutReplayPhysicalKey> fromKeyCode(std::uint16_t keyCode);

    bool isHyper() const { return keyCode == hyperKeyCode && !flag; }
};

struct ShortcutReplayPhysicalKeyHash {
    std::size_t operator()(const ShortcutReplayPhysicalKey& key) const;
};

}  // namespace torvane
