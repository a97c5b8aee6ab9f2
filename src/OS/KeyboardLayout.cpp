/*
 * Answers key lookups from a fixed table and hands out the selected layout under a mutex.
 */
#include "OS/KeyboardLayout.hpp"

namespace torvane::os {

std::optional<std::string> TableKeyboardLayout::textForKeyCode(std::uint16_t keyCode) const {
    const auto it = textsByKeyCode_.find(keyCode);
    if (it == textsByKeyCode_.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

std::shared_ptr<const KeyboardLayout> SelectedKeyboardLayoutProvider::currentKeyboardLayout() const {
    // The shared pointer is copied under the lock, so a caller keeps its layout alive when select
    // replaces it.
    std::lock_guard lock(mutex_);
    return layout_;
}

void SelectedKeyboardLayoutProvider::select(std::shared_ptr<const KeyboardLayout> layout) {
    std::lock_guard lock(mutex_);
    layout_ = std::move(layout);
}

}  // namespace torvane::os
