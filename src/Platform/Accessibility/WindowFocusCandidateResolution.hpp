#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "Platform/Accessibility/WindowSnapshot.hpp"

namespace torvane {

enum class WindowFocusCandidateFailure { missingAccessibilityHandle };

// "missingAccessibilityHandle".
std::string_view rawValue(WindowFocusCandidateFailure failure);

// A remembered window turned into one the provider holds a live handle for, or why it could not be.
class WindowFocusCandidateResolution {
public:
    static WindowFocusCandidateResolution resolved(WindowSnapshot window) {
        return WindowFocusCandidateResolution(std::move(window));
    }
    static WindowFocusCandidateResolution unresolved(WindowFocusCandidateFailure failure) {
        return WindowFocusCandidateResolution(failure);
    }

    bool isResolved() const { return std::holds_alternative<WindowSnapshot>(value_); }
    // The window, whose id has a handle in the provider; nothing when unresolved.
    const WindowSnapshot* window() const { return std::get_if<WindowSnapshot>(&value_); }
    std::optional<WindowFocusCandidateFailure> failure() const {
        if (const auto* failure = std::get_if<WindowFocusCandidateFailure>(&value_)) return *failure;
        return std::nullopt;
    }

    bool operator==(const WindowFocusCandidateResolution&) const = default;

private:
    explicit WindowFocusCandidateResolution(std::variant<WindowSnapshot, WindowFocusCandidateFailure> value)
        : value_(std::move(value)) {}

    std::variant<WindowSnapshot, WindowFocusCandidateFailure> value_;
};

inline std::string_view rawValue(WindowFocusCandidateFailure) { return "missingAccessibilityHandle"; }

}  // namespace torvane
