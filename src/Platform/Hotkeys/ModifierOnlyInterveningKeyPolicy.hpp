#pragma once

#include <string_view>

namespace torvane {

// What a key pressed during a modifier-only hold does to it: a Quick Layout control restarts the
// hold timer, a shortcut that continues Quick Layout after focusing keeps the hold alive until its
// release, anything else interrupts the hold.
enum class ModifierOnlyInterveningKeyPolicy { quickLayoutControl, continueQuickLayoutAfterFocus, interrupt };

constexpr std::string_view rawValue(ModifierOnlyInterveningKeyPolicy policy) {
    switch (policy) {
        case ModifierOnlyInterveningKeyPolicy::quickLayoutControl: return "quickLayoutControl";
        case ModifierOnlyInterveningKeyPolicy::continueQuickLayoutAfterFocus: return "continueQuickLayoutAfterFocus";
        case ModifierOnlyInterveningKeyPolicy::interrupt: return "interrupt";
    }
    return "";
}

}  // namespace torvane
