#pragma once

#include <QColor>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

#include "Features/ShortcutReplay/ShortcutReplayKeycapAnimation.hpp"

namespace torvane {

// What one keycap looks like in one appearance, before its opacity: colours with their alpha
// factors, and the shadow as fractions of the keycap's height.
struct ShortcutReplayKeycapStyle {
    QColor text;
    QColor fill;
    QColor stroke;
    double shadowAlpha = 0;
    double shadowBlur = 0;
    double shadowOffset = 0;

    static ShortcutReplayKeycapStyle of(ShortcutReplayKeystrokePart::Role role, bool isDark);
};

// The keystroke overlay's view: the keycap row over a whole screen. It owns the keycaps' animation
// and hands the view every keycap ready to draw (place in the view's coordinates, y down, size,
// scale, colours with their opacity, shadow), so the QML only draws. A 60 Hz timer steps the
// animation while anything moves and stops when all is at rest. Main thread.
class ShortcutReplayKeystrokeViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the keystroke panel.")
    // {"id", "text", "x", "y", "width", "height", "scale", "radius", "isModifier", "textColor",
    //  "fillColor", "strokeColor", "shadowColor", "shadowBlur", "shadowOffset"}, drawn in order.
    Q_PROPERTY(QVariantList keycaps READ keycaps NOTIFY changed)
    Q_PROPERTY(int keycapCount READ keycapCount NOTIFY keycapCountChanged)
    Q_PROPERTY(int fontPixelSize READ fontPixelSize NOTIFY changed)
    Q_PROPERTY(double letterSpacing READ letterSpacing NOTIFY changed)
    // The view tells its appearance; the colours follow at once.
    Q_PROPERTY(bool isDark READ isDark WRITE setDark NOTIFY changed)
    // The view tells whether its window is drawn opaque (no compositing manager blends it): the
    // keycaps are then solid, without shadows, and shown only while at least half faded in.
    Q_PROPERTY(bool isOpaque READ isOpaque WRITE setOpaque NOTIFY changed)

public:
    // The size a keycap's text takes in the overlay's font at a pixel size.
    using TextMeasure = ShortcutReplayKeycapAnimation::TextMeasure;

    ShortcutReplayKeystrokeViewModel(Size viewSize, ShortcutReplayKeystrokeOverlayAnchor anchor,
                                     TextMeasure measure = fontMeasure(), QObject* parent = nullptr);

    QVariantList keycaps() const { return keycaps_; }
    int keycapCount() const { return static_cast<int>(keycaps_.size()); }
    int fontPixelSize() const;
    double letterSpacing() const { return 0.01 * fontPixelSize(); }
    bool isDark() const { return isDark_; }
    void setDark(bool dark);
    bool isOpaque() const { return isOpaque_; }
    void setOpaque(bool opaque);

    // The view's operations: bring the keycaps in line with the parts (an empty list changes
    // nothing), fade them all out, or drop them at once.
    void show(const std::vector<ShortcutReplayKeystrokePart>& parts);
    void dismissAll();
    void reset();
    void setAnchor(ShortcutReplayKeystrokeOverlayAnchor anchor);
    void setViewSize(Size size);

    // One animation step, as the timer runs it; whether anything still moves.
    bool step();
    bool isAnimating() const { return timer_.isActive(); }
    const ShortcutReplayKeycapAnimation& animation() const { return animation_; }

    // Measures with the system font, semibold, as the view draws.
    static TextMeasure fontMeasure();

Q_SIGNALS:
    void changed();
    void keycapCountChanged();

private:
    // Lays the row out anew and publishes it; whether a keycap is away from its place.
    bool relayout();
    void startAnimation();

    ShortcutReplayKeycapAnimation animation_;
    Size viewSize_;
    ShortcutReplayKeystrokeOverlayAnchor anchor_;
    TextMeasure measure_;
    bool isDark_ = false;
    bool isOpaque_ = false;
    QVariantList keycaps_;
    QTimer timer_;
};

}  // namespace torvane
