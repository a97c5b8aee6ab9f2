/*
 * Decides from role, subrole, minimized state and size whether an accessibility element counts as
 * a window. The element test passes the focus flag to the role test as its permission for floating
 * layout areas.
 */
#include "Platform/Accessibility/WindowSnapshotRules.hpp"

#include "OS/AccessibilityNames.hpp"

namespace torvane {

bool isAcceptedWindowRole(std::string_view role, std::string_view subrole, bool allowsFloatingLayoutArea) {
    if (role == os::AXRole::window || role.empty()) return true;
    if (!allowsFloatingLayoutArea) return false;
    return role == os::AXRole::layoutArea && subrole == os::AXSubrole::floatingWindow;
}

bool isAcceptedWindowElement(std::string_view role, std::string_view subrole, std::optional<bool> minimized,
                             bool isFocused, bool includeMinimized) {
    if (!isAcceptedWindowRole(role, subrole, isFocused)) return false;
    // The role test accepts the window role whatever the subrole, so system dialogs need their own
    // check.
    if (subrole == os::AXSubrole::systemDialog) return false;
    if (!includeMinimized && minimized.value_or(false)) return false;
    return true;
}

bool isAcceptedWindowFrame(const std::optional<Rect>& frame) {
    return !frame || (frame->size.width > 1.0 && frame->size.height > 1.0);
}

}  // namespace torvane
