/*
 * Notice calls become records in memory: showing one appends its content, duration and anchor,
 * dismissing one raises a count, and both are read back through const accessors. No timer runs, so
 * a dismissal is counted only when a caller asks for it.
 */
#pragma once

#include <optional>
#include <vector>

#include "Foundation/BoundedRecords.hpp"
#include "Platform/Notices/TransientNoticePresenting.hpp"

namespace torvane {

// Keeps what it is asked to show, in order; stands in until the notice panel exists, and in tests.
class RecordingTransientNoticePresenter final : public TransientNoticePresenting {
public:
    struct Presentation {
        TransientShortcutNoticeContent content;
        TransientNoticeDisplayDuration duration = TransientNoticeDisplayDuration::brief;
        std::optional<Rect> anchor;

        bool operator==(const Presentation&) const = default;
    };

    void present(const TransientShortcutNoticeContent& content, TransientNoticeDisplayDuration duration,
                 std::optional<Rect> anchor) override {
        appendBounded(presentations_, Presentation{content, duration, anchor});
    }

    void dismiss() override { ++dismissals_; }

    const std::vector<Presentation>& presentations() const { return presentations_; }
    int dismissals() const { return dismissals_; }
    // Only the presentations go; the dismissal count carries on from its earlier value.
    void clear() { presentations_.clear(); }

private:
    std::vector<Presentation> presentations_;
    int dismissals_ = 0;
};

}  // namespace torvane
