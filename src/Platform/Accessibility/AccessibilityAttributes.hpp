#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "OS/Accessibility.hpp"
#include "OS/Screens.hpp"

namespace torvane {

// How long one accessibility call may wait for an app before it counts as failed. Set on every
// element the window code touches, so a hung app blocks the main thread for at most this long.
inline constexpr float accessibilityMessagingTimeout = 0.8F;

// An accessibility result for log lines: "cannotComplete (-25204)".
std::string axErrorDescription(os::AXError error);

// Attribute readers: the value of the attribute when it has the expected type, else nothing. A
// read that fails, gives no value or gives another type is not reported: callers treat it as absent.
template <typename T>
std::optional<T> axValueAs(std::expected<os::AXValue, os::AXError>&& value) {
    if (!value) return std::nullopt;
    if (auto* typed = std::get_if<T>(&*value)) return std::move(*typed);
    return std::nullopt;
}

template <typename T>
std::optional<T> axAttribute(os::Accessibility& accessibility, const os::AXElement& element,
                             std::string_view attribute) {
    return axValueAs<T>(accessibility.copyAttributeValue(element, attribute));
}

inline std::optional<std::vector<os::AXElement>> axElementsAttribute(os::Accessibility& accessibility,
                                                                     const os::AXElement& element,
                                                                     std::string_view attribute) {
    return axAttribute<std::vector<os::AXElement>>(accessibility, element, attribute);
}

inline std::optional<os::AXElement> axElementAttribute(os::Accessibility& accessibility, const os::AXElement& element,
                                                       std::string_view attribute) {
    return axAttribute<os::AXElement>(accessibility, element, attribute);
}

inline std::optional<std::string> axStringAttribute(os::Accessibility& accessibility, const os::AXElement& element,
                                                    std::string_view attribute) {
    return axAttribute<std::string>(accessibility, element, attribute);
}

inline std::optional<bool> axBoolAttribute(os::Accessibility& accessibility, const os::AXElement& element,
                                           std::string_view attribute) {
    return axAttribute<bool>(accessibility, element, attribute);
}

// Text, or the absolute string of a URL ("AXDocument" may hold either).
std::optional<std::string> axTextValue(std::expected<os::AXValue, os::AXError>&& value);
std::optional<std::string> axTextAttribute(os::Accessibility& accessibility, const os::AXElement& element,
                                           std::string_view attribute);

// Converts a rectangle between the accessibility space (origin at the top left of the primary
// screen, y down) and screen space (origin at the bottom left, y up); its own inverse. The primary
// screen's top edge is taken as 0 when no screen is connected.
Rect accessibilityFlippedFrame(const Rect& rect, const std::vector<os::Screen>& screens);

// A window element's frame in screen space, from its "AXPosition" and "AXSize"; nothing when
// either cannot be read. The caller sets the messaging time-out.
std::optional<Rect> accessibilityWindowFrame(os::Accessibility& accessibility, os::Screens& screens,
                                             const os::AXElement& element);
// The element's "AXPosition" and "AXSize" as one rectangle, in the accessibility space; nothing
// when either cannot be read. The caller sets the messaging time-out.
std::optional<Rect> accessibilityWindowRect(os::Accessibility& accessibility, const os::AXElement& element);

}  // namespace torvane
