/*
 * Drives a Qt Quick window that comes in two looks, translucent or cut to its content, and
 * rebuilds it when compositing changes. The setters store frame, alpha and order in members before
 * applying them, so makeWindow and present can bring a new window to the same state. In the
 * translucent look the window is shown and blended directly; in the opaque look updateShape
 * computes the mask and from it decides whether the window is on screen. Drawn frames, a
 * zero-delay timer behind the view model's signals, and the setters all lead to updateShape.
 * Whatever shows a window then goes through restack, which also keeps the click shield under it.
 */
#include "OS/Qt/QtPanel.hpp"

#include "OS/Qt/QtPanelWindow.hpp"

#include <QGuiApplication>
#include <QMetaMethod>
#include <QPalette>
#include <QPropertyAnimation>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace torvane::os {

namespace {

// Without a screen the height is 0, and toQt then places frames above y = 0 instead of failing.
double primaryScreenHeight() {
    const auto* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

// Every panel alive, in the order made: a panel ordered front puts those of a higher level back
// above it. Main thread only, like the panels.
std::vector<QtPanel*>& livePanels() {
    static std::vector<QtPanel*> panels;
    return panels;
}

// Qt's own connection to the X server, when its windows are X windows.
xcb_connection_t* x11Connection() {
    // Null without an application or on a platform other than X11; the shield code then does
    // nothing.
    auto* application = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return application ? application->connection() : nullptr;
}

// Joins two crossing bars and four corner circles. For a 100 by 40 rectangle at the origin and
// radius 10, the bars cover x 10 to 90 and y 10 to 30, and 20 pixel circles start at (0, 0), (80,
// 0), (0, 20) and (80, 20).
QRegion roundedRegion(const QRect& rect, int radius) {
    if (radius <= 0) return QRegion(rect);
    QRegion region(rect.adjusted(radius, 0, -radius, 0));
    region += QRegion(rect.adjusted(0, radius, 0, -radius));
    const QRect corner(0, 0, 2 * radius, 2 * radius);
    // QRect::right() and bottom() are one less than origin plus size, so the far corners are
    // worked out from the size.
    const int right = rect.x() + rect.width() - 2 * radius;
    const int bottom = rect.y() + rect.height() - 2 * radius;
    for (const QPoint origin : {rect.topLeft(), QPoint(right, rect.y()), QPoint(rect.x(), bottom), QPoint(right, bottom)}) {
        region += QRegion(corner.translated(origin), QRegion::Ellipse);
    }
    return region;
}

// An item's own opacity leaves out its ancestors, so they are multiplied in: 0.7 inside 0.7 is
// 0.49, which addContent already counts as too faint.
double effectiveOpacity(const QQuickItem* item) {
    double opacity = 1;
    for (; item != nullptr; item = item->parentItem()) opacity *= item->opacity();
    return opacity;
}

// A null object or a missing property reads as 0, that is, square corners or no border.
double numberProperty(const QObject* object, const char* name) {
    const QVariant value = object ? object->property(name) : QVariant();
    return value.isValid() ? value.toDouble() : 0;
}

// The shapes the items below `item` declare, in window coordinates, cut to what clipping items
// let show.
void addContent(const QQuickItem* item, QRegion& region, const std::optional<QRegion>& clip) {
    // An item under a hidden parent reports itself as not visible too, so the whole branch can be
    // skipped.
    if (!item->isVisible()) return;
    // No value means nothing clips; an empty region means everything is clipped away. The two must
    // stay distinct.
    std::optional<QRegion> inner = clip;
    if (item->clip()) {
        const QRegion own(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect());
        inner = clip ? clip->intersected(own) : own;
    }
    const QVariant kind = item->property("panelShape");
    // The size check also protects the division by the width below.
    if (kind.isValid() && item->width() > 0 && item->height() > 0 && effectiveOpacity(item) >= 0.5) {
        const QRectF mapped = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        // Radius and border are in the item's own units and follow the width's scale: an item 100
        // wide mapped to 50 turns a radius of 12 into 6.
        const double scale = mapped.width() / item->width();
        const QVariant radius = item->property("panelShapeRadius");
        const double corner = radius.isValid() ? radius.toDouble() : numberProperty(item, "radius");
        double border = 0;
        // Any other value of the property means a filled shape.
        if (kind.toString() == QStringLiteral("border")) {
            const QVariant width = item->property("panelShapeBorder");
            border = width.isValid() ? width.toDouble() : numberProperty(item->property("border").value<QObject*>(), "width");
        }
        const QRegion shape = QtPanel::shapeRegion(mapped, corner * scale, border * scale);
        region += inner ? shape.intersected(*inner) : shape;
    }
    for (const auto* child : item->childItems()) addContent(child, region, inner);
}

// Parents are polished first, and their children are read only afterwards, so children that the
// polish adds are visited too.
void polishTree(QQuickItem* item) {
    item->ensurePolished();
    for (auto* child : item->childItems()) polishTree(child);
}

}  // namespace

// Rounds the edges, not the size. With a primary height of 1080, x from 10.2 to 110.6 and y from
// 20.5 to 60.5 become left 10, top 1019, right 111 and bottom 1060, so 101 by 41. An empty frame
// still gives at least one pixel each way.
QRect QtPanel::toQt(const Rect& frame, double primaryHeight) {
    const double left = std::floor(frame.minX());
    const double top = std::floor(primaryHeight - frame.maxY());
    const double right = std::ceil(frame.maxX());
    const double bottom = std::ceil(primaryHeight - frame.minY());
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(std::max(right - left, 1.0)),
                 static_cast<int>(std::max(bottom - top, 1.0)));
}

// The radius is limited to half the shorter side, so 200 by 40 with radius 999 becomes a pill of
// radius 20. A border of 3 then cuts out 194 by 34 with radius 17, which keeps the ring even; a
// border of 20 leaves no inner rectangle, and the shape stays filled.
QRegion QtPanel::shapeRegion(const QRectF& rect, double radius, double border) {
    const QRect outer = rect.toAlignedRect();
    const int corner = static_cast<int>(std::lround(std::min({radius, outer.width() / 2.0, outer.height() / 2.0})));
    QRegion region = roundedRegion(outer, corner);
    const int width = static_cast<int>(std::lround(border));
    if (width <= 0) return region;
    const QRect inner = outer.adjusted(width, width, -width, -width);
    if (inner.isValid()) region -= roundedRegion(inner, std::max(corner - width, 0));
    return region;
}

QColor QtPanel::opaqueBackground() {
    const bool dark = QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
    return dark ? QColor::fromRgbF(0.17F, 0.17F, 0.18F) : QColor::fromRgbF(0.97F, 0.97F, 0.98F);
}

QtPanel::QtPanel(const Rect& frame, const QUrl& source, const QVariantMap& properties, Options options,
                 std::unique_ptr<QObject> owned)
    : frame_(frame),
      source_(source),
      properties_(properties),
      options_(options),
      owned_(std::move(owned)),
      shapeTimer_(std::make_unique<QTimer>()) {
    livePanels().push_back(this);
    shapeTimer_->setSingleShot(true);
    // An interval of 0 fires once control is back in the event loop, and a restart while it is
    // pending adds no second shot.
    shapeTimer_->setInterval(0);
    QObject::connect(shapeTimer_.get(), &QTimer::timeout, [this] { updateShape(); });
    if (owned_) {
        // Every change of what the view shows comes from its model, whatever the signal's name.
        const auto* meta = owned_->metaObject();
        // The lookup by signature picks the overload of start without arguments, which a signal
        // with any arguments can connect to.
        const QMetaMethod start = QTimer::staticMetaObject.method(QTimer::staticMetaObject.indexOfSlot("start()"));
        // Starting after QObject's own methods leaves out destroyed and objectNameChanged.
        for (int index = QObject::staticMetaObject.methodCount(); index < meta->methodCount(); ++index) {
            const QMetaMethod method = meta->method(index);
            if (method.methodType() == QMetaMethod::Signal) QObject::connect(owned_.get(), method, shapeTimer_.get(), start);
        }
    }
    if (options_.compositing) {
        translucent_ = options_.compositing->isCompositing();
        compositingSubscription_ =
            options_.compositing->observeCompositing([this](bool compositing) { setTranslucent(compositing); });
    }
    makeWindow();
}

QtPanel::~QtPanel() {
    // The panel leaves the list first, so no other panel restacks it during teardown. The
    // subscription and the timer follow, since their callbacks use this object.
    std::erase(livePanels(), this);
    compositingSubscription_.reset();
    shapeTimer_.reset();
    removeShield();
    // The window's QML reads the view model: the window goes first.
    window_.reset();
    owned_.reset();
}

// Builds the window from the stored members but does not show it; present does that.
void QtPanel::makeWindow() {
    window_ = std::make_unique<QtPanelWindow>(!translucent_);
    // Bypassing the window manager means that nobody else stacks these windows, hence restack and
    // raiseHigherPanels.
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                            Qt::NoDropShadowWindowHint | Qt::BypassWindowManagerHint;
    if (options_.ignoresMouseEvents) flags |= Qt::WindowTransparentForInput;
    window_->setFlags(flags);
    // The colour decides the window's visual: with alpha an ARGB one, which only a manager blends.
    window_->setColor(translucent_ ? QColor(Qt::transparent) : opaqueBackground());
    window_->setResizeMode(QQuickView::SizeRootObjectToView);
    window_->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Initial properties are applied while the root object is created, so they must be set before
    // the source is loaded.
    window_->setInitialProperties(properties_);
    window_->setSource(source_);
    // After a failed load there is no root object, which is why its users check for null.
    for (const auto& error : window_->errors()) qWarning("%s", qPrintable(error.toString()));
    setWindowGeometry();
    // An opaque window keeps full opacity; updateShape turns alpha into shown or hidden.
    window_->setOpacity(translucent_ ? alpha_ : 1);
    // Every drawn frame may have moved the content: the opaque look's shape follows it.
    QObject::connect(window_.get(), &QQuickWindow::afterAnimating, window_.get(), [this] { updateShape(); });
}

void QtPanel::setTranslucent(bool translucent) {
    if (translucent == translucent_ || closed_) return;
    translucent_ = translucent;
    // The new window has no mask yet. With the old region kept here, updateShape could find it
    // unchanged and never set one.
    shape_ = QRegion();
    removeShield();
    // The old window stays on screen until the new one is presented, so the panel leaves no gap;
    // it is destroyed on return.
    auto previous = std::move(window_);
    makeWindow();
    present();
    previous->hide();
}

void QtPanel::setWindowGeometry() {
    window_->setGeometry(toQt(frame_, primaryScreenHeight()));
    // The view sizes its root when the window gets a resize event, which a window never shown
    // does not: an opaque panel lays its content out before it decides to show.
    if (auto* root = window_->rootObject()) root->setSize(window_->size());
}

void QtPanel::setFrame(const Rect& frame) {
    frame_ = frame;
    setWindowGeometry();
    if (shield_ != 0) placeShield();
    updateShape();
}

void QtPanel::setAlpha(double alpha) {
    // Kept in both looks, so a window made later starts from the same alpha.
    alpha_ = alpha;
    if (translucent_) {
        window_->setOpacity(alpha);
    } else {
        updateShape();
    }
}

void QtPanel::orderFront() {
    // Closing is final: nothing resets closed_.
    if (closed_) return;
    ordered_ = true;
    present();
}

void QtPanel::present() {
    if (closed_ || !ordered_) return;
    if (translucent_) {
        window_->show();
    } else {
        // Shows the window when it has something to show.
        updateShape();
    }
    // An opaque panel without content is still off screen here, and showWindow stacks it once
    // content appears. One that was already shown is brought to the front below.
    if (!window_->isVisible()) return;
    restack();
    raiseHigherPanels();
}

bool QtPanel::isVisible() const { return !closed_ && ordered_; }

void QtPanel::close() {
    closed_ = true;
    // The window is only hidden, so later calls such as setFrame still have one to work on. The
    // shield is a separate X window and must be removed as well.
    window_->hide();
    removeShield();
}

void QtPanel::fadeOutContent(double seconds, std::function<void()> completion) {
    auto* root = window_->rootObject();
    if (closed_ || root == nullptr) {
        if (completion) completion();
        return;
    }
    if (!translucent_) {
        // Nothing blends a fade: the content goes at once, and the completion follows as a fade's would.
        root->setOpacity(0);
        updateShape();
        QTimer::singleShot(0, root, [completion = std::move(completion)] {
            if (completion) completion();
        });
        return;
    }
    // The root is parent and context here, so the animation and its completion go with the window.
    // With no start value set, the fade begins at the current opacity; 0.25 seconds become 250 ms.
    auto* animation = new QPropertyAnimation(root, "opacity", root);
    animation->setDuration(static_cast<int>(seconds * 1000));
    animation->setEndValue(0.0);
    QObject::connect(animation, &QPropertyAnimation::finished, root, [completion = std::move(completion)] {
        if (completion) completion();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QSizeF QtPanel::implicitContentSize() const {
    const auto* root = window_->rootObject();
    // Without a root the size is invalid (-1 by -1), not zero.
    return root ? QSizeF(root->implicitWidth(), root->implicitHeight()) : QSizeF();
}

QRegion QtPanel::contentRegion() const {
    QRegion region;
    if (auto* root = window_->rootObject()) {
        // Positioners lay their children out only when a frame is drawn, and none is while hidden.
        if (!window_->isExposed()) polishTree(root);
        addContent(root, region, std::nullopt);
    }
    return region;
}

void QtPanel::updateShape() {
    if (translucent_ || closed_) return;
    const QRegion region = contentRegion();
    // An empty mask would take the shape away altogether: such a panel is taken off screen instead.
    if (!region.isEmpty() && region != shape_) {
        // An empty region leaves both the stored shape and the window's mask alone, so content
        // that returns in the same shape needs no new mask.
        shape_ = region;
        window_->setMask(region);
    }
    // The mask is set before this point, so a window about to be shown appears already cut. Any
    // alpha above 0 counts as fully shown.
    const bool shows = ordered_ && alpha_ > 0 && !region.isEmpty();
    if (shows && !window_->isVisible()) {
        showWindow();
    } else if (!shows && window_->isVisible()) {
        hideWindow();
    }
}

void QtPanel::showWindow() {
    window_->show();
    restack();
    raiseHigherPanels();
}

void QtPanel::hideWindow() {
    window_->hide();
    // Otherwise a hidden panel would go on absorbing clicks; the next restack makes a new shield.
    removeShield();
}

void QtPanel::raiseHigherPanels() {
    for (auto* panel : livePanels()) {
        // Calls restack rather than orderFront, so the raises do not cascade. With two levels, all
        // panels raised here share one level; a third would require raising them in level order.
        if (panel != this && panel->options_.level > options_.level && panel->window_->isVisible()) panel->restack();
    }
}

void QtPanel::restack() {
    // Comes first, so that the shield exists when it is stacked below.
    if (options_.absorbsClicksOverFrame && !translucent_) placeShield();
    window_->raise();
    auto* connection = x11Connection();
    if (connection == nullptr || shield_ == 0) return;
    // Right under the panel, over everything else.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(window_->winId()), XCB_STACK_MODE_BELOW};
    // Qt's raise goes over the same connection, so the server handles it before this request. The
    // values must follow the order of the mask bits, sibling before stack mode.
    xcb_configure_window(connection, shield_, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    // xcb buffers requests, so without the flush the change could wait for later traffic.
    xcb_flush(connection);
}

void QtPanel::placeShield() {
    auto* connection = x11Connection();
    if (connection == nullptr) return;
    // Qt's geometry is in device-independent pixels, the server's in native ones: at a ratio of 2,
    // a 300 by 50 window needs a 600 by 100 shield.
    const double ratio = window_->devicePixelRatio();
    const QRect native(QPoint(static_cast<int>(std::lround(window_->x() * ratio)), static_cast<int>(std::lround(window_->y() * ratio))),
                       QSize(static_cast<int>(std::lround(window_->width() * ratio)),
                             static_cast<int>(std::lround(window_->height() * ratio))));
    if (shield_ == 0) {
        const auto* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        shield_ = xcb_generate_id(connection);
        // Its own clicks are selected, so they go nowhere: not to the windows beneath, not to the root.
        const std::uint32_t values[] = {1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                               XCB_EVENT_MASK_POINTER_MOTION};
        // An input-only window must have depth 0 and border 0, and X rejects a width or height of
        // 0, hence the minimum of 1.
        xcb_create_window(connection, 0, shield_, screen->root, static_cast<std::int16_t>(native.x()),
                          static_cast<std::int16_t>(native.y()), static_cast<std::uint16_t>(std::max(native.width(), 1)),
                          static_cast<std::uint16_t>(std::max(native.height(), 1)), 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(connection, shield_);
    } else {
        // Values go as 32-bit words in mask bit order; a negative x or y keeps its bits through
        // the cast, and the server reads it as signed again.
        const std::uint32_t values[] = {static_cast<std::uint32_t>(native.x()), static_cast<std::uint32_t>(native.y()),
                                        static_cast<std::uint32_t>(std::max(native.width(), 1)),
                                        static_cast<std::uint32_t>(std::max(native.height(), 1))};
        xcb_configure_window(connection, shield_,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                             values);
    }
    xcb_flush(connection);
}

void QtPanel::removeShield() {
    // Having no shield is a normal case, so callers need not check first.
    if (shield_ == 0) return;
    if (auto* connection = x11Connection()) {
        xcb_destroy_window(connection, shield_);
        xcb_flush(connection);
    }
    shield_ = 0;
}

}  // namespace torvane::os
