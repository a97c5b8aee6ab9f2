#pragma once

#include <QQuickImageProvider>
#include <QString>

#include <string_view>

class QQmlEngine;

namespace torvane {

// Draws app icons for the views from the references the application provider hands out: an icon
// theme name, "theme:" and a name, "xdg-icon:" and what a desktop entry names in "Icon", or the
// path of an image file. Names are looked up as desktops do: the icon theme with its "hicolor"
// fallback, then "pixmaps" in the data folders (PNG, SVG or XPM). Anything else, the placeholder reference included, draws the desktop's generic
// application icon (or, where the icon theme has none, a plain tile). Views ask for
// "image://appicon/" followed by `iconPath(reference)`.
class AppIconImageProvider : public QQuickImageProvider {
public:
    static constexpr const char* providerName = "appicon";

    AppIconImageProvider();

    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The part after "image://appicon/" for a reference (escaped, so paths keep their slashes).
    static QString iconPath(std::string_view reference);
    // "image://appicon/..." for a reference.
    static QString iconSource(std::string_view reference);
};

// What every engine that shows the shared views needs: the app icon provider and an icon theme
// that has the generic application icon.
void installSharedViewServices(QQmlEngine& engine);

}  // namespace torvane
