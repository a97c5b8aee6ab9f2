#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

#include "Foundation/Geometry.hpp"
#include "Foundation/Subscription.hpp"
#include "OS/Compositing.hpp"
#include "OS/Panel.hpp"

class QQuickItem;
class QQuickView;
class QTimer;

namespace torvane::os {

// A panel as a frameless Qt Quick window that stays on top, takes no focus and, when asked, lets
// every click through to the windows below. It shows one QML file with its initial properties.
//
// While a compositing manager runs (`Options::compositing`), the window is translucent (an ARGB
// window over a clear background) and the QML draws its materials and shadows as they are. Without
// one nothing would blend that window with what lies below, so the panel is drawn opaque over
// `opaqueBackground()` and cut to its content: the items that declare `property string panelShape`
// ("fill": the item's rectangle, rounded by its `radius`; "border": only a ring of its
// `panelShapeBorder` width, else its `border.width`) and are visible and mostly opaque make the
// window's shape (the X server's bounding region), so everything outside them shows the windows
// beneath, which repaint as usual; a panel with no such item shown is taken off screen until one
// shows. The QML tells the two looks apart by its window (`Window.window.drawsOpaque`). The
// shape follows every drawn frame and every signal of the view model (`owned`), which also tells
// of content that comes while nothing is shown and so no frame is drawn; `updateShape` takes in
// any other change.
// When the manager starts or stops, the window is made anew in the other look, with the same
// QML, properties, frame and place on screen. Alpha, which only a manager can blend, shows or
// hides an opaque panel; its content fades are cut short.
//
// Panels stay above one another by their level: a panel ordered front goes below every shown panel
// of a higher level. Every live panel is listed (main thread) for that.
class QtPanel final : public Panel {
public:
    // How high a panel floats: above normal windows, or above every panel of the lower level too.
    enum class Level { status, screenSaver };

    struct Options {
        bool ignoresMouseEvents = false;
        // A soft shadow of the window itself: drawn by the QML of panels that want one.
        bool hasShadow = false;
        // The compositing manager the panel's look follows; null: always translucent.
        Compositing* compositing = nullptr;
        Level level = Level::status;
        // Clicks anywhere on the frame reach the panel, not the windows beneath, also while only its
        // content is shown: an input-only window of the X server covers the frame under it then.
        bool absorbsClicksOverFrame = false;
    };

    // `owned`: the QML's view model, kept as long as the window.
    QtPanel(const Rect& frame, const QUrl& source, const QVariantMap& properties, Options options,
            std::unique_ptr<QObject> owned = nullptr);
    ~QtPanel() override;
    QtPanel(const QtPanel&) = delete;
    QtPanel& operator=(const QtPanel&) = delete;

    Rect frame() const override { return frame_; }
    void setFrame(const Rect& frame) override;
    double alpha() const override { return alpha_; }
    void setAlpha(double alpha) override;
    void orderFront() override;
    // Ordered front and not closed; an opaque panel with nothing to show counts as shown.
    bool isVisible() const override;
    void close() override;
    void fadeOutContent(double seconds, std::function<void()> completion) override;

    QQuickView* window() const { return window_.get(); }
    // The root item's size its content asks for.
    QSizeF implicitContentSize() const;
    // Whether the window is drawn translucent now.
    bool isTranslucent() const { return translucent_; }
    // The content the opaque look shows, in window coordinates (see the notes above); computed
    // in both looks.
    QRegion contentRegion() const;
    // Takes in a change of the content (opaque look): the shape, and whether the window is shown.
    void updateShape();
    // The colour an opaque panel is drawn over, by the desktop's appearance.
    static QColor opaqueBackground();
    // A rectangle's region rounded by `radius`, or only a ring `border` wide inside its edge.
    static QRegion shapeRegion(const QRectF& rect, double radius, double border = 0);

    // A rectangle of the screen space (y up from the primary screen's bottom) in Qt's (y down from
    // its top), for a primary screen `primaryHeight` high; whole pixels, rounded outwards.
    static QRect toQt(const Rect& frame, double primaryHeight);

private:
    void makeWindow();
    void setWindowGeometry();
    void setTranslucent(bool translucent);
    // Puts the window on screen as the look asks, or off it.
    void present();
    void showWindow();
    void hideWindow();
    void raiseHigherPanels();
    void restack();
    void placeShield();
    void removeShield();

    Rect frame_;
    QUrl source_;
    QVariantMap properties_;
    Options options_;
    std::unique_ptr<QObject> owned_;
    std::unique_ptr<QQuickView> window_;
    bool closed_ = false;
    bool ordered_ = false;
    bool translucent_ = true;
    double alpha_ = 1;
    QRegion shape_;
    // Gathers the view model's signals into one shape update per turn of the event loop.
    std::unique_ptr<QTimer> shapeTimer_;
    // The input-only window under an opaque panel that absorbs clicks over its frame (0: none).
    unsigned shield_ = 0;
    Subscription compositingSubscription_;
};

}  // namespace torvane::os
