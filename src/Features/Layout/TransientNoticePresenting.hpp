#pragma once

#include <optional>

#include "Foundation/Geometry.hpp"
#include "Features/Layout/TransientShortcutNoticeContent.hpp"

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

}  // namespace torvane
