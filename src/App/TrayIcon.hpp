#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "App/MenuBarMenu.hpp"

class QMenu;
class QSystemTrayIcon;
class QAction;

namespace torvane {

// The program's tray item and its menu, drawn from the menu's plain items. Clicking the item opens
// the menu (as a menu-bar item does), and so does the context click. Where the desktop has no
// system tray the item stays hidden and the menu is only built. Main thread; needs a widget
// application.
class TrayIcon {
public:
    using CommandHandler = std::function<void(const MenuBarCommand& command)>;

    // `developmentIcon` draws the development builds' variant of the logo.
    TrayIcon(std::vector<MenuBarItem> items, CommandHandler onCommand, bool developmentIcon);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Shows the item when the desktop has a system tray; false otherwise.
    bool show();
    bool isVisible() const;

    // Replaces the menu's items.
    void setItems(std::vector<MenuBarItem> items);
    const std::vector<MenuBarItem>& items() const { return items_; }

    // Runs each time the menu opens, before it is shown.
    void setMenuWillOpen(std::function<void()> handler) { menuWillOpen_ = std::move(handler); }
    // The small badge on the icon while something needs the user's attention, and the label that
    // names it.
    void setNeedsAttention(bool needsAttention, const std::string& accessibleLabel);
    bool needsAttention() const { return needsAttention_; }

    QMenu& menu() { return *menu_; }
    // Opens the menu under the tray item, or at the pointer when the item's place is unknown.
    void popUpMenu();

private:
    void rebuildMenu();
    void addItems(QMenu& menu, const std::vector<MenuBarItem>& items);

    std::vector<MenuBarItem> items_;
    CommandHandler onCommand_;
    std::function<void()> menuWillOpen_;
    bool developmentIcon_ = false;
    bool needsAttention_ = false;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> trayIcon_;
};

}  // namespace torvane
