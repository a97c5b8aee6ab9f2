#pragma once

#include "OS/AppWindows.hpp"

class QWindow;

namespace torvane::os {

// The program's own windows as Qt holds them: the top-level windows of the application, each
// identified by its object name.
class QtAppWindows final : public AppWindows {
public:
    bool containsWindow(std::string_view identifier) const override;
    bool hasVisibleWindows() const override;
    bool bringToFront(std::string_view identifier) override;

    // The first top-level window whose object name is the identifier, or null.
    static QWindow* window(std::string_view identifier);
    // Shows the window, raises it where the platform keeps a stacking order (the headless ones
    // do not) and activates it.
    static void showAndRaise(QWindow& window);
};

}  // namespace torvane::os
