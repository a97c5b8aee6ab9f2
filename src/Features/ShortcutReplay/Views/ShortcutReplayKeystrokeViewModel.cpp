/*
 * Turns the state of the keystroke animation into a list of keycap maps with geometry and colours
 * worked out for the view. Changes go through `relayout`, which rebuilds the whole list and tells
 * whether something is still sliding. Calls that may set off movement then start the timer, whose
 * ticks run `step` to advance the fades and lay out again. The timer stops itself once nothing
 * fades or slides.
 */
#include "Features/ShortcutReplay/Views/ShortcutReplayKeystrokeViewModel.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace torvane {

namespace {

// The desktop's label colours on the light appearance; the alpha factors of the caller apply.
const QColor lightLabel(0x1d, 0x1d, 0x1f);
const QColor lightSecondaryLabel(0x6e, 0x6e, 0x73);
const QColor lightSeparator(0xb8, 0xb8, 0xbd);
const QColor lightControlBackground(0xf4, 0xf4, 0xf6);

// Replaces the colour's alpha and does not multiply it; a caller that wants to fade a colour
// passes the product.
QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return colour;
}

// `colour` laid over `below`, solid.
QColor solidOver(const QColor& colour, const QColor& below) {
    // Black at 0.86 over white gives 0 * 0.86 + 1 * 0.14 = 0.14 in each channel. The alpha of
    // `below` is ignored, so it has to be a solid colour.
    const double alpha = colour.alphaF();
    const auto mix = [alpha](double front, double back) { return static_cast<float>(front * alpha + back * (1 - alpha)); };
    return QColor::fromRgbF(mix(colour.redF(), below.redF()), mix(colour.greenF(), below.greenF()),
                            mix(colour.blueF(), below.blueF()));
}

// Measuring and `fontPixelSize` share this rounding, so the widths used in the layout belong to
// the same whole pixel size that the view is given; 17.5 becomes 18.
int pixelSizeFor(double pointSize) { return static_cast<int>(std::lround(pointSize)); }

QFont overlayFont(int pixelSize) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::DemiBold);
    // The spacing grows with the font: 0.2 pixels at a size of 20.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.01 * pixelSize);
    return font;
}

}  // namespace

// The initialisers are positional, so their order must follow the struct's fields; swapping two
// colours or two numbers would still compile. Shadow blur and offset are fractions of the keycap's
// height, scaled in `relayout`.
ShortcutReplayKeycapStyle ShortcutReplayKeycapStyle::of(ShortcutReplayKeystrokePart::Role role, bool isDark) {
    const bool isKey = role == ShortcutReplayKeystrokePart::Role::key;
    if (isDark) {
        return isKey ? ShortcutReplayKeycapStyle{withAlpha(Qt::black, 0.86), withAlpha(Qt::white, 0.88),
                                                 withAlpha(Qt::white, 0.34), 0.18, 0.16, 0.05}
                     : ShortcutReplayKeycapStyle{withAlpha(Qt::white, 0.58), withAlpha(Qt::black, 0.68),
                                                 withAlpha(Qt::white, 0.18), 0.2, 0.18, 0.055};
    }
    return isKey ? ShortcutReplayKeycapStyle{withAlpha(lightLabel, 0.86), withAlpha(Qt::white, 0.94),
                                             withAlpha(lightSeparator, 0.5), 0.14, 0.22, 0.07}
                 : ShortcutReplayKeycapStyle{withAlpha(lightSecondaryLabel, 0.86), withAlpha(lightControlBackground, 0.88),
                                             withAlpha(lightSeparator, 0.42), 0.16, 0.24, 0.075};
}

ShortcutReplayKeystrokeViewModel::ShortcutReplayKeystrokeViewModel(Size viewSize, ShortcutReplayKeystrokeOverlayAnchor anchor,
                                                                   TextMeasure measure, QObject* parent)
    : QObject(parent), viewSize_(viewSize), anchor_(anchor), measure_(std::move(measure)) {
    // About 60 steps a second; the timer runs only while something moves.
    timer_.setInterval(16);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (!step()) timer_.stop();
    });
}

ShortcutReplayKeystrokeViewModel::TextMeasure ShortcutReplayKeystrokeViewModel::fontMeasure() {
    return [](const std::string& text, double pointSize) {
        const QFontMetricsF metrics(overlayFont(pixelSizeFor(pointSize)));
        return Size{metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
    };
}

int ShortcutReplayKeystrokeViewModel::fontPixelSize() const {
    return pixelSizeFor(ShortcutReplayKeycapAnimation::pointSize(viewSize_.height));
}

void ShortcutReplayKeystrokeViewModel::setOpaque(bool opaque) {
    if (opaque == isOpaque_) return;
    isOpaque_ = opaque;
    // The layout does not depend on this flag, only the colours and which keycaps are listed, so
    // the returned movement is not needed.
    relayout();
}

void ShortcutReplayKeystrokeViewModel::setDark(bool dark) {
    if (dark == isDark_) return;
    isDark_ = dark;
    relayout();
}

void ShortcutReplayKeystrokeViewModel::show(const std::vector<ShortcutReplayKeystrokePart>& parts) {
    if (parts.empty()) return;
    animation_.show(parts);
    // Publishes the new keycaps at once instead of waiting for the first tick.
    relayout();
    startAnimation();
}

void ShortcutReplayKeystrokeViewModel::dismissAll() {
    // With nothing to fade out there is no animation to run, so the timer is stopped and an empty
    // list published.
    if (animation_.isEmpty()) {
        reset();
        return;
    }
    animation_.dismissAll();
    relayout();
    startAnimation();
}

void ShortcutReplayKeystrokeViewModel::reset() {
    timer_.stop();
    animation_.reset();
    relayout();
}

void ShortcutReplayKeystrokeViewModel::setAnchor(ShortcutReplayKeystrokeOverlayAnchor anchor) {
    anchor_ = anchor;
    // The timer starts only if the new position leaves keycaps sliding; otherwise this one layout
    // is enough.
    if (relayout()) startAnimation();
}

void ShortcutReplayKeystrokeViewModel::setViewSize(Size size) {
    viewSize_ = size;
    if (relayout()) startAnimation();
}

bool ShortcutReplayKeystrokeViewModel::step() {
    const bool fading = animation_.advance();
    // Runs on every tick, also while fading. Joining both calls in one `||` expression would skip
    // the layout whenever `advance` returned true, and the view would not see the fade.
    const bool sliding = relayout();
    return fading || sliding;
}

void ShortcutReplayKeystrokeViewModel::startAnimation() {
    // Starting an active QTimer restarts its interval, so quick repeated calls would keep pushing
    // the next tick back.
    if (!timer_.isActive()) timer_.start();
}

bool ShortcutReplayKeystrokeViewModel::relayout() {
    bool moves = false;
    const auto slots = animation_.layout(Rect(0, 0, viewSize_.width, viewSize_.height), anchor_, measure_, &moves);
    // Kept from before the list is cleared, so that the count signal below goes out only when the
    // number differs.
    const auto previousCount = keycaps_.size();
    keycaps_.clear();
    for (const auto& slot : slots) {
        for (const auto& keycap : slot.keycaps) {
            if (keycap.opacity <= 0) continue;
            // Nothing blends an opaque panel's keycaps with the screen: each shows solid from half
            // faded in until half faded out, in colours laid over the appearance's own ground.
            if (isOpaque_ && keycap.opacity < 0.5) continue;
            auto style = ShortcutReplayKeycapStyle::of(keycap.role, isDark_);
            if (isOpaque_) {
                // The fill comes first, because the stroke and the text are then laid over the
                // fill that has just become solid.
                style.fill = solidOver(style.fill, isDark_ ? Qt::black : Qt::white);
                style.stroke = solidOver(style.stroke, style.fill);
                style.text = solidOver(style.text, style.fill);
                style.shadowAlpha = 0;
            }
            const double opacity = isOpaque_ ? 1.0 : keycap.opacity;
            // Multiplies the style's own alpha by the keycap's: a text alpha of 0.86 at opacity
            // 0.5 becomes 0.43. In opaque mode the factor is 1 and the colours stay solid.
            const auto faded = [opacity](QColor colour) { return withAlpha(colour, colour.alphaF() * opacity); };
            // Corner radius, shadow blur and shadow offset scale with this height; a keycap 50
            // high gets a radius of 11.
            const double height = keycap.rect.size.height;
            keycaps_.append(QVariantMap{
                {"id", QString::fromStdString(keycap.id)},
                {"text", QString::fromStdString(keycap.text)},
                {"x", keycap.rect.origin.x},
                // The row is laid out with y growing upwards; the view's y grows downwards.
                {"y", viewSize_.height - keycap.rect.origin.y - height},
                {"width", keycap.rect.size.width},
                {"height", height},
                {"scale", keycap.scale},
                {"radius", 0.22 * height},
                {"isModifier", keycap.role == ShortcutReplayKeystrokePart::Role::modifier},
                {"textColor", faded(style.text)},
                {"fillColor", faded(style.fill)},
                {"strokeColor", faded(style.stroke)},
                {"shadowColor", withAlpha(Qt::black, opacity * style.shadowAlpha)},
                {"shadowBlur", style.shadowBlur * height},
                {"shadowOffset", style.shadowOffset * height},
            });
        }
    }
    // `changed` follows each layout, even when only positions or colours differ, while this signal
    // is limited to a different number of keycaps.
    if (static_cast<qsizetype>(previousCount) != keycaps_.size()) Q_EMIT keycapCountChanged();
    Q_EMIT changed();
    return moves;
}

}  // namespace torvane
