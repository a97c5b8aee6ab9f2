#pragma once

#include <optional>
#include <string>

#include "Foundation/Logger.hpp"
#include "Platform/Notices/TransientNoticePresenting.hpp"

namespace torvane {

// The words a notice shows: its title with the highlights after it or in its placeholders.
std::string transientNoticeText(const TransientShortcutNoticeContent& content);

// Every notice's text goes to the log ("Notice: <text>"), so the user can find what the program had
// to say, and then to the notice panel, when one is given. It keeps nothing, however many notices
// come. Main thread.
class LoggingTransientNoticePresenter final : public TransientNoticePresenting {
public:
    explicit LoggingTransientNoticePresenter(Logger logger, TransientNoticePresenting* shown = nullptr)
        : logger_(std::move(logger)), shown_(shown) {}

    void present(const TransientShortcutNoticeContent& content, TransientNoticeDisplayDuration duration,
                 std::optional<Rect> anchor) override;
    void dismiss() override {
        if (shown_ != nullptr) shown_->dismiss();
    }

private:
    Logger logger_;
    TransientNoticePresenting* shown_;
};

}  // namespace torvane
