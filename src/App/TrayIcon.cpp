#include "App/TrayIcon.hpp"

#include <QAction>
#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <map>
#include <string>

namespace torvane {

namespace {

// Menu symbols by the icon theme's names for the same pictures.
QIcon symbolIcon(const std::string& symbol) {
    static const std::map<std::string, QString> themeNames = {
        {"gearshape", "preferences-system"},
        {"power", "application-exit"},
    };
    const auto found = themeNames.find(symbol);
    return found == themeNames.end() ? QIcon() : QIcon::fromTheme(found->second);
}

// The logo drawn in code, so the program needs no image files: a rounded square with a "T",
// orange in development builds.
QIcon logoIcon(bool developmentIcon) {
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
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

TrayIcon::TrayIcon(std::vector<MenuBarItem> items, CommandHandler onCommand, bool developmentIcon)
    : items_(std::move(items)), onCommand_(std::move(onCommand)), menu_(std::make_unique<QMenu>()),
      trayIcon_(std::make_unique<QSystemTrayIcon>()) {
    menu_->setObjectName(QStringLiteral("Torvane.trayMenu"));
    trayIcon_->setIcon(logoIcon(developmentIcon));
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
    trayIcon_->show();
    return true;
}

bool TrayIcon::isVisible() const { return trayIcon_->isVisible(); }

void TrayIcon::setItems(std::vector<MenuBarItem> items) {
    if (items == items_) return;
    items_ = std::move(items);
    rebuildMenu();
}

void TrayIcon::popUpMenu() {
    const QRect place = trayIcon_->geometry();
    menu_->popup(place.isValid() ? place.bottomLeft() : QCursor::pos());
}

void TrayIcon::rebuildMenu() {
    // The old actions go later, not now: the items may change from inside one of their own commands.
    for (QAction* action : menu_->actions()) {
        menu_->removeAction(action);
        action->deleteLater();
    }
    for (const auto& item : items_) {
        if (item.kind == MenuBarItem::Kind::divider) {
            menu_->addSeparator();
            continue;
        }
        QAction* action = menu_->addAction(symbolIcon(item.symbol), QString::fromStdString(item.title));
        action->setEnabled(item.isEnabled);
        if (item.keyEquivalent) action->setShortcut(QKeySequence(QString::fromStdString(*item.keyEquivalent)));
        if (item.command) {
            const MenuBarCommand command = *item.command;
            QObject::connect(action, &QAction::triggered, [this, command] { onCommand_(command); });
        }
    }
}

}  // namespace torvane
