/*
 * Reads or writes one Boolean attribute, named at construction, on an app's accessibility element.
 * Both operations get that element from the same helper and then make a single request. No element
 * or value is kept between calls.
 */
#include "Platform/Accessibility/AXWindowAnimationAttributeClient.hpp"

#include "Platform/Accessibility/AccessibilityAttributes.hpp"

namespace torvane {

os::AXElement AXWindowAnimationAttributeClient::applicationElement(os::ProcessID pid) {
    const auto element = accessibility_.applicationElement(pid);
    accessibility_.setMessagingTimeout(element, accessibilityMessagingTimeout);
    return element;
}

std::pair<std::optional<bool>, os::AXError> AXWindowAnimationAttributeClient::read(os::ProcessID pid) {
    const auto value = accessibility_.copyAttributeValue(applicationElement(pid), attribute_);
    if (!value) return {std::nullopt, value.error()};
    if (const auto* flag = std::get_if<bool>(&*value)) return {*flag, os::AXError::success};
    // The app answered, but not with a Boolean: the error is `success` and the value is empty, so
    // a caller must check both.
    return {std::nullopt, os::AXError::success};
}

os::AXError AXWindowAnimationAttributeClient::write(bool value, os::ProcessID pid) {
    return accessibility_.setAttributeValue(applicationElement(pid), attribute_, value);
}

}  // namespace torvane
