#include "Platform/Accessibility/AccessibilityAttributes.hpp"

#include <array>

#include <fmt/format.h>

namespace torvane {

namespace {

// Points and sizes are the two kinds of geometry value an attribute can hold; a value of the other
// kind reads as zero, anything else as no value at all.
template <typename Wanted, typename Other>
std::optional<Wanted> geometryValue(const std::expected<os::AXValue, os::AXError>& value) {
    if (!value) return std::nullopt;
    if (const auto* wanted = std::get_if<Wanted>(&*value)) return *wanted;
    if (std::holds_alternative<Other>(*value)) return Wanted{};
    return std::nullopt;
}

}  // namespace

std::string axErrorDescription(os::AXError error) {
    return fmt::format("{} ({})", os::axErrorName(error), os::rawValue(error));
}

std::optional<std::string> axTextAttribute(os::Accessibility& accessibility, const os::AXElement& element,
                                           std::string_view attribute) {
    return axTextValue(accessibility.copyAttributeValue(element, attribute));
}

std::optional<std::string> axTextValue(std::expected<os::AXValue, os::AXError>&& value) {
    if (!value) return std::nullopt;
    if (auto* text = std::get_if<std::string>(&*value)) return std::move(*text);
    if (auto* url = std::get_if<os::AXURL>(&*value)) return std::move(url->absoluteString);
    return std::nullopt;
}

Rect accessibilityFlippedFrame(const Rect& rect, const std::vector<os::Screen>& screens) {
    const double top = screens.empty() ? 0.0 : screens.front().frame.maxY();
    return Rect(rect.minX(), top - rect.maxY(), rect.size.width, rect.size.height);
}

std::optional<Rect> accessibilityWindowRect(os::Accessibility& accessibility, const os::AXElement& element) {
    // Both in one call, which finds the element once; a position that timed out leaves the size
    // unasked, as the wait for it would be spent again.
    static constexpr std::array<std::string_view, 2> frame{os::AXAttribute::position, os::AXAttribute::size};
    std::array<std::expected<os::AXValue, os::AXError>, frame.size()> values;
    accessibility.copyAttributeValues(element, frame, values, true);
    const auto position = geometryValue<Point, Size>(values[0]);
    if (!position) return std::nullopt;
    const auto size = geometryValue<Size, Point>(values[1]);
    if (!size) return std::nullopt;
    return Rect(*position, *size);
}

std::optional<Rect> accessibilityWindowFrame(os::Accessibility& accessibility, os::Screens& screens,
                                             const os::AXElement& element) {
    const auto rect = accessibilityWindowRect(accessibility, element);
    if (!rect) return std::nullopt;
    return accessibilityFlippedFrame(*rect, screens.screens());
}

}  // namespace torvane
