#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

#include "Foundation/Geometry.hpp"
#include "OS/Panel.hpp"

class QQuickView;

namespace torvane::os {

// A panel as a frameless Qt Quick window that stays on top, takes no focus and, when asked, lets
// every click through to the windows below. It shows one QML file with its initial properties.
class QtPanel final : public Panel {
public:
    struct Options {
        bool ignoresMouseEvents = false;
        // A soft shadow of the window itself: drawn by the QML of panels that want one.
        bool hasShadow = false;
    };

    // `owned`: the QML's view model, kept as long as the window.
    QtPanel(const Rect& frame, const QUrl& source, const QVariantMap& properties, Options options,
            std::unique_ptr<QObject> owned = nullptr);
    ~QtPanel() override;
    QtPanel(const QtPanel&) = delete;
    QtPanel& operator=(const QtPanel&) = delete;

    Rect frame() const override { return frame_; }
    void setFrame(const Rect& frame) override;
    double alpha() const override;
    void setAlpha(double alpha) override;
    void orderFront() override;
    bool isVisible() const override;
    void close() override;
    void fadeOutContent(double seconds, std::function<void()> completion) override;

    QQuickView* window() const { return window_.get(); }
    // The root item's size its content asks for.
    QSizeF implicitContentSize() const;

    // A rectangle of the screen space (y up from the primary screen's bottom) in Qt's (y down from
    // its top), for a primary screen `primaryHeight` high; whole pixels, rounded outwards.
    static QRect toQt(const Rect& frame, double primaryHeight);

private:
    Rect frame_;
    std::unique_ptr<QObject> owned_;
    std::unique_ptr<QQuickView> window_;
    bool closed_ = false;
};

}  // namespace torvane::os
