#include "App/TrayIcon.hpp"

#include <QAction>
#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <algorithm>
#include <map>
#include <string>

namespace torvane {

namespace {

// Menu symbols by the icon theme's names for the same pictures.
QIcon symbolIcon(const std::string& symbol) {
    static const std::map<std::string, QString> themeNames = {
        {"gearshape", "preferences-system"},
        {"power", "application-exit"},
        {"person.crop.square", "system-users"},
        {"arrow.clockwise", "view-refresh"},
        {"exclamationmark.triangle.fill", "dialog-warning"},
        {"hand.raised.fill", "dialog-warning"},
        {"play.rectangle", "media-playback-start"},
        {"folder", "folder"},
        {"stop.fill", "media-playback-stop"},
    };
    const auto found = themeNames.find(symbol);
    return found == themeNames.end() ? QIcon() : QIcon::fromTheme(found->second);
}

// The logo drawn in code, so the program needs no image files: a rounded square with a "T",
// orange in development builds.
QIcon logoIcon(bool developmentIcon, bool needsAttention) {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(developmentIcon ? QColor(0xE8, 0x7A, 0x1E) : QColor(0x2F, 0x3A, 0x4F));
        painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), size * 0.22, size * 0.22);
        QFont font;
        font.setBold(true);
        font.setPixelSize(static_cast<int>(size * 0.7));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("T"));
        if (needsAttention) {
            // The badge at the top-trailing corner.
            const qreal badge = size * 0.42;
            painter.setPen(QPen(Qt::white, std::max(1.0, size / 16.0)));
            painter.setBrush(QColor(0xD9, 0x2D, 0x20));
            painter.drawEllipse(QRectF(size - badge - 0.5, 0.5, badge, badge));
        }
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

TrayIcon::TrayIcon(std::vector<MenuBarItem> items, CommandHandler onCommand, bool developmentIcon)
    : items_(std::move(items)), onCommand_(std::move(onCommand)), developmentIcon_(developmentIcon),
      menu_(std::make_unique<QMenu>()), trayIcon_(std::make_unique<QSystemTrayIcon>()) {
    menu_->setObjectName(QStringLiteral("Torvane.trayMenu"));
    menu_->setToolTipsVisible(true);
    QObject::connect(menu_.get(), &QMenu::aboutToShow, [this] {
        if (menuWillOpen_) menuWillOpen_();
    });
    trayIcon_->setToolTip(QStringLiteral("Torvane"));
    trayIcon_->setContextMenu(menu_.get());
    QObject::connect(trayIcon_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) popUpMenu();
    });
    rebuildMenu();
}

TrayIcon::~TrayIcon() {
    trayIcon_->hide();
    trayIcon_.reset();
    menu_.reset();
}

bool TrayIcon::show() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
    // Drawn only for a tray that shows it: its letter has the fonts loaded (all of fontconfig's
    // configuration and caches read) before the program can answer anything, and without a tray
    // no one sees it.
    trayIcon_->setIcon(logoIcon(developmentIcon_, needsAttention_));
    trayIcon_->show();
    return true;
}

bool TrayIcon::isVisible() const { return trayIcon_->isVisible(); }

void TrayIcon::setItems(std::vector<MenuBarItem> items) {
    if (items == items_) return;
    items_ = std::move(items);
    rebuildMenu();
}

void TrayIcon::setNeedsAttention(bool needsAttention, const std::string& accessibleLabel) {
    trayIcon_->setToolTip(QString::fromStdString(accessibleLabel));
    menu_->setAccessibleName(QString::fromStdString(accessibleLabel));
    if (needsAttention == needsAttention_) return;
    needsAttention_ = needsAttention;
    if (trayIcon_->isVisible()) trayIcon_->setIcon(logoIcon(developmentIcon_, needsAttention));
}

void TrayIcon::popUpMenu() {
    const QRect place = trayIcon_->geometry();
    menu_->popup(place.isValid() ? place.bottomLeft() : QCursor::pos());
}

void TrayIcon::rebuildMenu() {
    // The old actions and submenus go later, not now: the items may change from inside one of
    // their own commands.
    for (QAction* action : menu_->actions()) {
        menu_->removeAction(action);
        if (QMenu* submenu = action->menu()) submenu->deleteLater();
        action->deleteLater();
    }
    addItems(*menu_, items_);
}

void TrayIcon::addItems(QMenu& menu, const std::vector<MenuBarItem>& items) {
    for (const auto& item : items) {
        if (item.kind == MenuBarItem::Kind::divider) {
            menu.addSeparator();
            continue;
        }
        if (item.kind == MenuBarItem::Kind::submenu) {
            // Owned by its menu, and taken down with the deferred deletion above when items change.
            auto* submenu = new QMenu(QString::fromStdString(item.title), &menu);
            submenu->setIcon(symbolIcon(item.symbol));
            submenu->setToolTipsVisible(true);
            submenu->setEnabled(item.isEnabled);
            addItems(*submenu, item.items);
            if (item.commandWhenShown) {
                QObject::connect(submenu, &QMenu::aboutToShow, submenu,
                                 [this, command = *item.commandWhenShown] { onCommand_(command); });
            }
            menu.addMenu(submenu);
            continue;
        }
        QAction* action = menu.addAction(symbolIcon(item.symbol), QString::fromStdString(item.title));
        action->setEnabled(item.isEnabled);
        if (!item.toolTip.empty()) action->setToolTip(QString::fromStdString(item.toolTip));
        if (item.keyEquivalent) action->setShortcut(QKeySequence(QString::fromStdString(*item.keyEquivalent)));
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(*item.checked);
        }
        if (item.command) {
            QObject::connect(action, &QAction::triggered, [this, action, command = *item.command, checked = item.checked] {
                // Qt flips the mark on a click; the model's next state decides it, and an unchanged
                // model would not redraw the menu.
                if (checked) action->setChecked(*checked);
                onCommand_(command);
            });
        }
    }
}

}  // namespace torvane
