/*
 * Passes the resolver's accessibility and screen sources to shared free functions; the screen is
 * chosen by the same rule that PrivateSpaceDiagnostics applies. The screens are fetched at every
 * call, so no list is kept here.
 */
#include "Platform/Accessibility/FocusedWindowScreenResolver.hpp"

#include "Platform/Accessibility/AccessibilityAttributes.hpp"
#include "Platform/Accessibility/PrivateSpaceDiagnostics.hpp"

namespace torvane {

std::optional<Rect> FocusedWindowScreenResolver::focusedWindowFrame(const os::AXElement& window) {
    return accessibilityWindowFrame(accessibility_, screens_, window);
}

std::optional<os::Screen> FocusedWindowScreenResolver::screen(const Rect& frame) {
    return screenContainingFrame(frame, screens_.screens());
}

}  // namespace torvane
