/*
 * Feeds a notice's QML view from the presenter's model. The getters work their values out from the
 * model at each read, and a change in the model goes out as the single `changed` signal, which
 * makes bindings read the properties again. `styledText` is a plain call with no signal of its
 * own, so a binding that uses it must also read a notifying property such as `contentKey`.
 */
#include "Features/Layout/Views/TransientShortcutNoticeViewModel.hpp"

#include "Features/Layout/TransientShortcutNoticeLayout.hpp"
#include "Features/Shared/SymbolIconTable.hpp"

namespace torvane {

TransientShortcutNoticeViewModel::TransientShortcutNoticeViewModel(std::shared_ptr<TransientShortcutNoticeModel> model,
                                                                   bool reducesMotion, QObject* parent)
    : QObject(parent), model_(std::move(model)), reducesMotion_(reducesMotion) {
    // The callback holds a bare `this`, so it must not outlive this object. `subscription_` is the
    // last member declared and is therefore destroyed first, before `model_` is released.
    subscription_ = model_->observe([this] { Q_EMIT changed(); });
}

QVariantMap TransientShortcutNoticeViewModel::focusedWindowBorder() const {
    const auto& rect = model_->focusedWindowBorderRect();
    // The other keys are left out here, so the view has to check `exists` before reading them.
    if (!rect) return {{"exists", false}};
    // Measured from the panel's bottom left; the view measures from its top left.
    return {{"exists", true},
            {"x", rect->minX()},
            {"y", hostHeight() - rect->maxY()},
            {"width", rect->width()},
            {"height", rect->height()}};
}

QString TransientShortcutNoticeViewModel::symbolName() const {
    const auto& role = model_->content().role;
    if (role.kind != TransientShortcutNoticeRole::Kind::warning) return QString::fromUtf8(role.symbolName().data(), role.symbolName().size());
    if (!role.warningSymbolName.empty() && symbolGlyph(SymbolImageSource::system(role.warningSymbolName))) {
        return QString::fromStdString(role.warningSymbolName);
    }
    return QStringLiteral("exclamationmark.triangle.fill");
}

QString TransientShortcutNoticeViewModel::roleColorName() const {
    switch (model_->content().role.kind) {
        case TransientShortcutNoticeRole::Kind::prompt: return QStringLiteral("accent");
        case TransientShortcutNoticeRole::Kind::success: return QStringLiteral("green");
        case TransientShortcutNoticeRole::Kind::warning: return QStringLiteral("orange");
    }
    return QStringLiteral("accent");
}

QString TransientShortcutNoticeViewModel::styledText(const QString& color) const {
    QString text;
    for (const auto& run : transientNoticeTextRuns(model_->content())) {
        // The text is shown as markup, so a title such as "A < B" must be escaped first.
        const QString escaped = QString::fromStdString(run.text).toHtmlEscaped();
        if (run.isHighlight) {
            // One `arg` call fills both places at once; chained calls would also replace a marker
            // inside the value inserted before.
            text += QStringLiteral("<b><font color=\"%1\">%2</font></b>").arg(color, escaped);
        } else {
            text += escaped;
        }
    }
    return text;
}

QString TransientShortcutNoticeViewModel::contentKey() const {
    const auto& content = model_->content();
    QString key = QString::fromStdString(content.title);
    // The separator before each highlight keeps title "AB" apart from title "A" with highlight
    // "B".
    for (const auto& highlight : content.highlights) key += QChar(0x1f) + QString::fromStdString(highlight);
    return key + QChar(0x1e) + symbolName() + QString::number(static_cast<int>(content.highlightLayout));
}

}  // namespace torvane
