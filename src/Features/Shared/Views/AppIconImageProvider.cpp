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

// The image formats a desktop entry's icon comes in, most preferred first.
const QStringList& iconExtensions() {
    static const QStringList extensions{QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("xpm")};
    return extensions;
}

// An icon file: a regular file only (an entry may name a pipe or a device).
QPixmap iconFile(const QString& path, const QSize& edge) {
    if (!QFileInfo(path).isFile()) return {};
    const QPixmap pixmap = QIcon(path).pixmap(edge);
    // A small bitmap is drawn at the size asked for, as the views lay it out.
    if (pixmap.isNull() || pixmap.size() == edge) return pixmap;
    return pixmap.scaled(edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// An icon name as desktop entries give it: looked up in the icon theme (which falls back to
// "hicolor"), then as a file in the data folders' "pixmaps".
QPixmap namedIcon(QString name, const QSize& edge) {
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.'))) return {};
    // Some entries name the file ("app.png") where the name alone is meant.
    QString bare = name;
    for (const auto& extension : iconExtensions()) {
        if (bare.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive)) bare.chop(extension.size() + 1);
    }
    if (const QIcon icon = QIcon::fromTheme(bare); !icon.isNull()) {
        if (auto pixmap = icon.pixmap(edge); !pixmap.isNull()) return pixmap;
    }
    QStringList files;
    if (bare != name) files.append(name);
    for (const auto& extension : iconExtensions()) files.append(bare + QLatin1Char('.') + extension);
    for (const auto& file : files) {
        const QString found =
            QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("pixmaps/") + file, QStandardPaths::LocateFile);
        if (found.isEmpty()) continue;
        if (auto pixmap = iconFile(found, edge); !pixmap.isNull()) return pixmap;
    }
    return {};
}

// "theme:" and a name, "xdg-icon:" and a desktop entry's "Icon" value (a name, or an absolute
// path), or the absolute path of an image.
QPixmap referencedIcon(const QString& reference, const QSize& edge) {
    if (reference.startsWith(QLatin1Char('/'))) return iconFile(reference, edge);
    if (reference.startsWith(QStringLiteral("theme:"))) return namedIcon(reference.mid(6), edge);
    if (reference.startsWith(QStringLiteral("xdg-icon:"))) {
        const QString value = reference.mid(9);
        return value.startsWith(QLatin1Char('/')) ? iconFile(value, edge) : namedIcon(value, edge);
    }
    if (reference.contains(QLatin1Char(':'))) return {};
    return namedIcon(reference, edge);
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
    QPixmap pixmap = referencedIcon(reference, edge);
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
