/*
 * Holds the strings that accessibility calls take or return as names, grouped by kind so that an
 * action is not mistaken for an attribute. Everything is a compile-time constant, so no instance
 * is needed. The values are matched by the system as text, so a changed letter still compiles but
 * names something else.
 */
#pragma once

#include <string_view>

namespace torvane::os {

// The accessibility interface's own names, as the system spells them.
struct AXAttribute {
    static constexpr std::string_view windows = "AXWindows";
    // Asked of the application element and answered with a window element, whereas AXFocused is a
    // true or false value on the element itself; mainWindow and main differ in the same way.
    static constexpr std::string_view focusedWindow = "AXFocusedWindow";
    static constexpr std::string_view mainWindow = "AXMainWindow";
    static constexpr std::string_view title = "AXTitle";
    static constexpr std::string_view role = "AXRole";
    static constexpr std::string_view subrole = "AXSubrole";
    static constexpr std::string_view minimized = "AXMinimized";
    static constexpr std::string_view identifier = "AXIdentifier";
    // May hold either a URL or plain text, so a reader has to handle both alternatives of AXValue.
    static constexpr std::string_view document = "AXDocument";
    static constexpr std::string_view position = "AXPosition";
    static constexpr std::string_view size = "AXSize";
    static constexpr std::string_view main = "AXMain";
    static constexpr std::string_view focused = "AXFocused";
    static constexpr std::string_view frontmost = "AXFrontmost";
    static constexpr std::string_view hidden = "AXHidden";
    static constexpr std::string_view enhancedUserInterface = "AXEnhancedUserInterface";
};

struct AXAction {
    static constexpr std::string_view raise = "AXRaise";
};

struct AXNotification {
    static constexpr std::string_view focusedWindowChanged = "AXFocusedWindowChanged";
    static constexpr std::string_view mainWindowChanged = "AXMainWindowChanged";
    static constexpr std::string_view windowCreated = "AXWindowCreated";
    // The system's string has "UI" in it, unlike the constant's name and the other notifications
    // here.
    static constexpr std::string_view elementDestroyed = "AXUIElementDestroyed";
    static constexpr std::string_view windowMoved = "AXWindowMoved";
    static constexpr std::string_view windowResized = "AXWindowResized";
    static constexpr std::string_view titleChanged = "AXTitleChanged";
    // Notifications say "Miniaturized" where the attribute for the same state says "Minimized".
    static constexpr std::string_view windowMiniaturized = "AXWindowMiniaturized";
    static constexpr std::string_view windowDeminiaturized = "AXWindowDeminiaturized";
};

struct AXRole {
    static constexpr std::string_view application = "AXApplication";
    static constexpr std::string_view window = "AXWindow";
    static constexpr std::string_view layoutArea = "AXLayoutArea";
};

// A subrole refines a role: a standard window and a dialog can both have the role AXWindow and
// differ only here.
struct AXSubrole {
    static constexpr std::string_view standardWindow = "AXStandardWindow";
    static constexpr std::string_view dialog = "AXDialog";
    static constexpr std::string_view systemDialog = "AXSystemDialog";
    static constexpr std::string_view floatingWindow = "AXFloatingWindow";
};

}  // namespace torvane::os
