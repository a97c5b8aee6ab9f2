#include "OS/Qt/QtPanel.hpp"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>

#include <cmath>

namespace torvane::os {

namespace {

double primaryScreenHeight() {
    const auto* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

}  // namespace

QRect QtPanel::toQt(const Rect& frame, double primaryHeight) {
    const double left = std::floor(frame.minX());
    const double top = std::floor(primaryHeight - frame.maxY());
    const double right = std::ceil(frame.maxX());
    const double bottom = std::ceil(primaryHeight - frame.minY());
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(std::max(right - left, 1.0)),
                 static_cast<int>(std::max(bottom - top, 1.0)));
}

QtPanel::QtPanel(const Rect& frame, const QUrl& source, const QVariantMap& properties, Options options,
                 std::unique_ptr<QObject> owned)
    : frame_(frame), owned_(std::move(owned)), window_(std::make_unique<QQuickView>()) {
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                            Qt::NoDropShadowWindowHint | Qt::BypassWindowManagerHint;
    if (options.ignoresMouseEvents) flags |= Qt::WindowTransparentForInput;
    window_->setFlags(flags);
    window_->setColor(Qt::transparent);
    window_->setResizeMode(QQuickView::SizeRootObjectToView);
    window_->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    window_->setInitialProperties(properties);
    window_->setSource(source);
    for (const auto& error : window_->errors()) qWarning("%s", qPrintable(error.toString()));
    window_->setGeometry(toQt(frame_, primaryScreenHeight()));
}

QtPanel::~QtPanel() {
    // The window's QML reads the view model: the window goes first.
    window_.reset();
    owned_.reset();
}

void QtPanel::setFrame(const Rect& frame) {
    frame_ = frame;
    window_->setGeometry(toQt(frame, primaryScreenHeight()));
}

double QtPanel::alpha() const { return window_->opacity(); }

void QtPanel::setAlpha(double alpha) { window_->setOpacity(alpha); }

void QtPanel::orderFront() {
    if (closed_) return;
    window_->show();
    window_->raise();
}

bool QtPanel::isVisible() const { return !closed_ && window_->isVisible(); }

void QtPanel::close() {
    closed_ = true;
    window_->hide();
}

void QtPanel::fadeOutContent(double seconds, std::function<void()> completion) {
    auto* root = window_->rootObject();
    if (closed_ || root == nullptr) {
        if (completion) completion();
        return;
    }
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
    return root ? QSizeF(root->implicitWidth(), root->implicitHeight()) : QSizeF();
}

}  // namespace torvane::os
