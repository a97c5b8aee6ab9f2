#include "Features/Shared/Views/SymbolIcons.hpp"

#include <QFile>
#include <QFontDatabase>

#include "Features/Shared/SymbolIconTable.hpp"

namespace torvane {

SymbolIcons::SymbolIcons(QObject* parent) : QObject(parent) { loadIconFont(); }

void SymbolIcons::loadIconFont() {
    static const bool loaded = [] {
        // The system's fonts are read first, so that this file, registered after them, is the one
        // drawn where fontconfig also lists the font in other formats (a compressed web font costs
        // many times more to open).
        static_cast<void>(QFontDatabase::hasFamily(QString::fromUtf8(symbolIconFontFamily.data(),
                                                                     static_cast<qsizetype>(symbolIconFontFamily.size()))));
        const QString path = QStringLiteral(TORVANE_ICON_FONT_FILE);
        return QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0;
    }();
    static_cast<void>(loaded);
}

QString SymbolIcons::iconFontFamily() const {
    return QString::fromUtf8(symbolIconFontFamily.data(), static_cast<qsizetype>(symbolIconFontFamily.size()));
}

QVariantMap SymbolIcons::glyph(const QString& kind, const QString& name) const {
    const auto source = kind == QStringLiteral("asset") ? SymbolImageSource::asset(name.toStdString())
                                                        : SymbolImageSource::system(name.toStdString());
    const auto found = symbolGlyph(source);
    if (!found) return {{QStringLiteral("font"), QString()}, {QStringLiteral("text"), QString()}};
    return {{QStringLiteral("font"), found->font == SymbolGlyph::Font::icons ? QStringLiteral("icons") : QStringLiteral("text")},
            {QStringLiteral("text"), QString::fromStdString(found->text)}};
}

}  // namespace torvane
