#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Clock.hpp"

namespace torvane {

// How a transient notice looks: a warning with a symbol of its own, a prompt or a success.
struct TransientShortcutNoticeRole {
    enum class Kind { warning, prompt, success };

    Kind kind = Kind::success;
    // The warning's symbol; the panel falls back to "exclamationmark.triangle.fill" when it has none.
    std::string warningSymbolName;

    static TransientShortcutNoticeRole warning(std::string symbolName) { return {Kind::warning, std::move(symbolName)}; }
    static TransientShortcutNoticeRole prompt() { return {Kind::prompt, {}}; }
    static TransientShortcutNoticeRole success() { return {Kind::success, {}}; }

    // The symbol shown: the warning's own, "keyboard" for a prompt, "checkmark.circle.fill" for success.
    std::string_view symbolName() const {
        switch (kind) {
            case Kind::warning: return warningSymbolName;
            case Kind::prompt: return "keyboard";
            case Kind::success: return "checkmark.circle.fill";
        }
        return {};
    }

    bool operator==(const TransientShortcutNoticeRole&) const = default;
};

// Where the highlights go: after the title, or into the title's placeholder.
enum class TransientShortcutNoticeHighlightLayout { trailing, localizedPlaceholder };

// What a transient notice says.
struct TransientShortcutNoticeContent {
    std::string title;
    std::vector<std::string> highlights;
    TransientShortcutNoticeHighlightLayout highlightLayout = TransientShortcutNoticeHighlightLayout::trailing;
    TransientShortcutNoticeRole role;

    bool operator==(const TransientShortcutNoticeContent&) const = default;

    // A warning with its title alone and a symbol of its own.
    static TransientShortcutNoticeContent warning(std::string title, std::string symbol) {
        return {std::move(title), {}, TransientShortcutNoticeHighlightLayout::trailing,
                TransientShortcutNoticeRole::warning(std::move(symbol))};
    }
};

// How long a notice stays before it is dismissed: 1.4 s, 2.1 s, 3.6 s, or until another replaces it.
enum class TransientNoticeDisplayDuration { brief, standard, extended, untilReplaced };

// The display time of the choice; nothing for `untilReplaced`.
inline std::optional<Duration> displayTime(TransientNoticeDisplayDuration duration) {
    using namespace std::chrono_literals;
    switch (duration) {
        case TransientNoticeDisplayDuration::brief: return 1400ms;
        case TransientNoticeDisplayDuration::standard: return 2100ms;
        case TransientNoticeDisplayDuration::extended: return 3600ms;
        case TransientNoticeDisplayDuration::untilReplaced: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace torvane

namespace torvane {

// Quick Layout's numbered display times in one place: 0, 1 and 2 close the notice after 1.4, 2.1
// and 3.6 seconds, 3 keeps it until it is replaced; any other number names none of them.
constexpr std::optional<TransientNoticeDisplayDuration> transientNoticeDisplayDuration(int displayTime) {
    switch (displayTime) {
        case 0: return TransientNoticeDisplayDuration::brief;
        case 1: return TransientNoticeDisplayDuration::standard;
        case 2: return TransientNoticeDisplayDuration::extended;
        case 3: return TransientNoticeDisplayDuration::untilReplaced;
        default: return std::nullopt;
    }
}

}  // namespace torvane
