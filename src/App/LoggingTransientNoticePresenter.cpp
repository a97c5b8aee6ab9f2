/*
 * Flattens a notice into one line of text for the log, then hands the untouched content to the
 * panel, if there is one.
 */
#include "App/LoggingTransientNoticePresenter.hpp"

#include <string_view>
#include <vector>

#include "App/PrintableText.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

std::string transientNoticeText(const TransientShortcutNoticeContent& content) {
    if (content.highlightLayout == TransientShortcutNoticeHighlightLayout::localizedPlaceholder) {
        // These views point into the strings of `content`, which outlives this call.
        const std::vector<std::string_view> highlights(content.highlights.begin(), content.highlights.end());
        return fillPlaceholders(content.title, highlights);
    }
    std::string text = content.title;
    // Title "Moved" with highlights "Notes" and "Left" gives "Moved Notes Left"; without
    // highlights the title stands alone.
    for (const auto& highlight : content.highlights) text += " " + highlight;
    return text;
}

void LoggingTransientNoticePresenter::present(const TransientShortcutNoticeContent& content,
                                              TransientNoticeDisplayDuration duration, std::optional<Rect> anchor) {
    logger_.notice("Notice: " + printableText(transientNoticeText(content)));
    if (shown_ != nullptr) shown_->present(content, duration, anchor);
}

}  // namespace torvane
