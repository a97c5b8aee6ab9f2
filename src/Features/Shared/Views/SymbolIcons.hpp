#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace torvane {

// The views' access to the one symbol table: what draws a symbol named after the platform's
// symbol set, or one of the program's own images.
class SymbolIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)

public:
    explicit SymbolIcons(QObject* parent = nullptr);

    QString iconFontFamily() const;

    // {"font": "icons" or "text", "text": the glyph}; {"font": "", "text": ""} for a name the
    // table does not know. `kind` is "system" or "asset".
    Q_INVOKABLE QVariantMap glyph(const QString& kind, const QString& name) const;

    // Makes the icon font known to the application once; also when fontconfig does not list it.
    // Best before the first window is made: adding a font makes every window lay its text out again
    // with new font engines.
    static void loadIconFont();
};

}  // namespace torvane
