/*
 * Forwards accessibility calls and, while a pass is open, remembers the process of each element
 * whose request ended in `cannotComplete`. Requests check that record before they reach the
 * wrapped object and add to it from their result. The nesting depth switches both steps on, so
 * outside a pass nothing is recorded or skipped.
 */
#include "Platform/Accessibility/AccessibilityTimeOutGuard.hpp"

namespace torvane {

bool AccessibilityTimeOutGuard::endPass() {
    // After two begins, the first end leaves the depth at 1 and returns false; the second reaches
    // 0, clears the record and returns true. The check keeps an unmatched end from making the
    // depth negative, which would leave the next pass switched off.
    if (depth_ > 0) --depth_;
    if (depth_ > 0) return false;
    timedOut_.clear();
    return true;
}

std::expected<os::AXValue, os::AXError> AccessibilityTimeOutGuard::copyAttributeValue(const os::AXElement& element,
                                                                                     std::string_view attribute) {
    // The record is kept by process, so a time-out on one window also skips the app's other
    // elements.
    if (skips(element)) return std::unexpected(os::AXError::cannotComplete);
    return noted(element, inner_.copyAttributeValue(element, attribute));
}

void AccessibilityTimeOutGuard::copyAttributeValues(const os::AXElement& element,
                                                    std::span<const std::string_view> attributes,
                                                    std::span<std::expected<os::AXValue, os::AXError>> values,
                                                    bool untilTimeOut) {
    if (skips(element)) {
        // Every slot gets the error, since callers read the results by index; `values` must be at
        // least as long as `attributes`.
        for (std::size_t index = 0; index < attributes.size(); ++index) values[index] = std::unexpected(os::AXError::cannotComplete);
        return;
    }
    inner_.copyAttributeValues(element, attributes, values, untilTimeOut || depth_ > 0);
    for (std::size_t index = 0; index < attributes.size(); ++index) {
        // `note` ignores errors other than `cannotComplete`, so an unsupported attribute does not
        // silence the app.
        if (!values[index]) note(element, values[index].error());
    }
}

os::AXError AccessibilityTimeOutGuard::setAttributeValue(const os::AXElement& element, std::string_view attribute,
                                                         const os::AXValue& value) {
    if (skips(element)) return os::AXError::cannotComplete;
    const auto result = inner_.setAttributeValue(element, attribute, value);
    note(element, result);
    return result;
}

std::expected<bool, os::AXError> AccessibilityTimeOutGuard::isAttributeSettable(const os::AXElement& element,
                                                                                std::string_view attribute) {
    if (skips(element)) return std::unexpected(os::AXError::cannotComplete);
    return noted(element, inner_.isAttributeSettable(element, attribute));
}

os::AXError AccessibilityTimeOutGuard::performAction(const os::AXElement& element, std::string_view action) {
    if (skips(element)) return os::AXError::cannotComplete;
    const auto result = inner_.performAction(element, action);
    note(element, result);
    return result;
}

std::expected<os::ProcessID, os::AXError> AccessibilityTimeOutGuard::processIdentifier(const os::AXElement& element) {
    if (skips(element)) return std::unexpected(os::AXError::cannotComplete);
    return noted(element, inner_.processIdentifier(element));
}

}  // namespace torvane
