#pragma once

#include <optional>
#include <string>

#include "Foundation/Geometry.hpp"
#include "Foundation/Localization.hpp"
#include "Platform/Notices/TransientShortcutNoticeContent.hpp"

namespace torvane {

// Shows a transient notice near the focused window (or the anchor) and dismisses it after its
// display time; a new notice replaces the one shown. Main thread.
class TransientNoticePresenting {
public:
    virtual ~TransientNoticePresenting() = default;
    virtual void present(const TransientShortcutNoticeContent& content, TransientNoticeDisplayDuration duration,
                         std::optional<Rect> anchor) = 0;
    // Cancels the pending timed dismissal and closes the notice.
    virtual void dismiss() = 0;
};

// The notice after a temporary shortcut was saved: "<shortcut> temporarily opens <name>", briefly.
inline void presentTemporaryShortcutNotice(TransientNoticePresenting& presenter, std::string shortcut, std::string appName) {
    presenter.present(TransientShortcutNoticeContent{localized("%@ temporarily opens %@"),
                                                     {std::move(shortcut), std::move(appName)},
                                                     TransientShortcutNoticeHighlightLayout::localizedPlaceholder,
                                                     TransientShortcutNoticeRole::success()},
                      TransientNoticeDisplayDuration::brief, std::nullopt);
}

}  // namespace torvane
