#pragma once

#include <optional>
#include <string>

#include "Features/Layout/TransientNoticePresenting.hpp"
#include "Foundation/Logger.hpp"

namespace torvane {

// The words a notice shows: its title with the highlights after it or in its placeholders.
std::string transientNoticeText(const TransientShortcutNoticeContent& content);

// Stands in for the notice panel in the running program until the panel exists: every notice's
// text goes to the log ("Notice: <text>"), so the user can find what the program had to say.
// It keeps nothing, however many notices come. Main thread.
class LoggingTransientNoticePresenter final : public TransientNoticePresenting {
public:
    explicit LoggingTransientNoticePresenter(Logger logger) : logger_(std::move(logger)) {}

    void present(const TransientShortcutNoticeContent& content, TransientNoticeDisplayDuration duration,
                 std::optional<Rect> anchor) override;
    void dismiss() override {}

private:
    Logger logger_;
};

}  // namespace torvane
