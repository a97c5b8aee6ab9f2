#pragma once

#include <functional>
#include <optional>

#include "Foundation/Geometry.hpp"
#include "Foundation/Signal.hpp"
#include "Platform/Notices/TransientShortcutNoticeContent.hpp"

namespace torvane {

// What the transient notice's view draws; one for the presenter's whole life, across panels. A
// write of an equal value changes nothing and tells nobody. Main thread.
class TransientShortcutNoticeModel {
public:
    // The panel's size.
    Size hostSize() const { return hostSize_; }
    void setHostSize(Size size) { assign(hostSize_, size); }
    // The widest the capsule may be.
    double maximumWidth() const { return maximumWidth_; }
    void setMaximumWidth(double width) { assign(maximumWidth_, width); }
    // The focused window's frame grown by 12 points, in panel coordinates (origin at the bottom left).
    const std::optional<Rect>& focusedWindowBorderRect() const { return focusedWindowBorderRect_; }
    void setFocusedWindowBorderRect(std::optional<Rect> rect) { assign(focusedWindowBorderRect_, rect); }
    const TransientShortcutNoticeContent& content() const { return content_; }
    // `animated`: the capsule changes with the notice's spring (the panel is on screen).
    void setContent(TransientShortcutNoticeContent content, bool animated) {
        if (content == content_) return;
        contentAnimates_ = animated;
        assign(content_, std::move(content));
    }
    bool contentAnimates() const { return contentAnimates_; }

    Subscription observe(std::function<void()> handler) { return changed_.subscribe([h = std::move(handler)] { h(); }); }

private:
    template <typename T>
    void assign(T& field, T value) {
        if (field == value) return;
        field = std::move(value);
        changed_.emit();
    }

    Size hostSize_{};
    double maximumWidth_ = 1;
    std::optional<Rect> focusedWindowBorderRect_;
    TransientShortcutNoticeContent content_{"", {}, TransientShortcutNoticeHighlightLayout::trailing,
                                            TransientShortcutNoticeRole::prompt()};
    bool contentAnimates_ = false;
    Signal<> changed_;
};

}  // namespace torvane
