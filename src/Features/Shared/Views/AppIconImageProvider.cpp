#include "Features/Shared/Views/AppIconImageProvider.hpp"

#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QUrl>

namespace torvane {

namespace {

constexpr int defaultEdge = 64;

// A rounded tile with a dashed outline, where not even the icon theme has an icon.
QPixmap plainTile(const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(pixmap.rect()).adjusted(size.width() * 0.12, size.height() * 0.12, -size.width() * 0.12,
                                                      -size.height() * 0.12);
    painter.setBrush(QColor(128, 128, 128, 40));
    QPen pen(QColor(128, 128, 128, 200), std::max(1.0, size.width() / 24.0), Qt::DashLine);
    painter.setPen(pen);
    painter.drawRoundedRect(box, box.width() * 0.22, box.height() * 0.22);
    return pixmap;
}

QIcon themeIcon(const QString& reference) {
    QString name = reference;
    if (name.startsWith(QStringLiteral("theme:"))) name = name.mid(6);
    if (name.isEmpty() || name.contains(QLatin1Char(':')) || name.contains(QLatin1Char('/'))) return {};
    return QIcon::fromTheme(name);
}

}  // namespace

AppIconImageProvider::AppIconImageProvider() : QQuickImageProvider(QQuickImageProvider::Pixmap) {}

QString AppIconImageProvider::iconPath(std::string_view reference) {
    return QString::fromUtf8(QUrl::toPercentEncoding(QString::fromUtf8(reference.data(), static_cast<qsizetype>(reference.size()))));
}

QString AppIconImageProvider::iconSource(std::string_view reference) {
    return QStringLiteral("image://") + QLatin1String(providerName) + QLatin1Char('/') + iconPath(reference);
}

QPixmap AppIconImageProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) {
    const QString reference = QUrl::fromPercentEncoding(id.toUtf8());
    const QSize edge = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : QSize(defaultEdge, defaultEdge);
    QPixmap pixmap;
    if (reference.startsWith(QLatin1Char('/')) && QFileInfo(reference).isFile()) {
        pixmap = QPixmap(reference).scaled(edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (pixmap.isNull()) {
        if (const QIcon icon = themeIcon(reference); !icon.isNull()) pixmap = icon.pixmap(edge);
    }
    if (pixmap.isNull()) {
        if (const QIcon generic = QIcon::fromTheme(QStringLiteral("application-x-executable")); !generic.isNull()) {
            pixmap = generic.pixmap(edge);
        }
    }
    if (pixmap.isNull()) pixmap = plainTile(edge);
    if (size != nullptr) *size = pixmap.size();
    return pixmap;
}

void installSharedViewServices(QQmlEngine& engine) {
    if (engine.imageProvider(QLatin1String(AppIconImageProvider::providerName)) == nullptr) {
        engine.addImageProvider(QLatin1String(AppIconImageProvider::providerName), new AppIconImageProvider);
    }
    // Without a desktop session Qt knows no theme (or "hicolor" alone, which holds no generic
    // icons) and may not even look in the system's icon folders.
    static const bool themeChosen = [] {
        if (!QIcon::fromTheme(QStringLiteral("application-x-executable")).isNull()) return true;
        auto paths = QIcon::themeSearchPaths();
        for (const auto& folder : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                            QStandardPaths::LocateDirectory)) {
            if (!paths.contains(folder)) paths.append(folder);
        }
        QIcon::setThemeSearchPaths(paths);
        if (QIcon::themeName().isEmpty()) {
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        } else {
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        }
        return true;
    }();
    static_cast<void>(themeChosen);
}

}  // namespace torvane
