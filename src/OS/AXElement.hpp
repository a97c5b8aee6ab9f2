#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "OS/PlatformIdentifiers.hpp"

namespace torvane::os {

// A reference to one accessibility element of a running app: the app itself, or one of its
// interface elements (a window, say). A plain value: two references are equal exactly when they
// name the same element, which is what the system's code means when it compares elements.
struct AXElement {
    ProcessID pid = 0;
    // The identifier the element carries inside its app; absent for the application element.
    // Remote tokens name elements by it, so an element that the app's window list omits can
    // still be reached once its identifier is known.
    std::optional<std::uint64_t> elementID;

    static AXElement application(ProcessID pid) { return AXElement{pid, std::nullopt}; }
    bool isApplication() const { return !elementID.has_value(); }

    auto operator<=>(const AXElement&) const = default;
};

// "AXElement(pid=501)" or "AXElement(pid=501 id=104)".
std::string describe(const AXElement& element);
std::ostream& operator<<(std::ostream& stream, const AXElement& element);

}  // namespace torvane::os

template <>
struct std::hash<torvane::os::AXElement> {
    std::size_t operator()(const torvane::os::AXElement& element) const noexcept {
        std::size_t seed = std::hash<std::int32_t>{}(element.pid);
        const std::uint64_t id = element.elementID.value_or(0);
        const std::size_t idHash = std::hash<std::uint64_t>{}(id) ^ (element.elementID ? 0x9e3779b97f4a7c15ULL : 0);
        seed ^= idHash + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        return seed;
    }
};
