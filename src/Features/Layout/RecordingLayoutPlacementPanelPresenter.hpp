#pragma once

#include <string>
#include <vector>

#include "Foundation/BoundedRecords.hpp"
#include "Features/Layout/LayoutPlacementPanelPresenting.hpp"

namespace torvane {

// Keeps the notices and hides it is asked for, in order; stands in until the overlay panel exists,
// and in tests.
class RecordingLayoutPlacementPanelPresenter final : public LayoutPlacementPanelPresenting {
public:
    struct Notice {
        std::string message;
        std::string symbolName;
        bool isProminent = false;
        Rect referenceFrame;

        bool operator==(const Notice&) const = default;
    };

    void showNotice(const std::string& message, const std::string& symbolName, bool isProminent,
                    const Rect& referenceFrame) override {
        appendBounded(notices_, Notice{message, symbolName, isProminent, referenceFrame});
    }
    void hide(bool animated) override { appendBounded(hides_, animated); }
    void update(const LayoutPlacementOverlayState& state) override { appendBounded(updates_, state); }

    const std::vector<Notice>& notices() const { return notices_; }
    // Whether each hide was animated.
    const std::vector<bool>& hides() const { return hides_; }
    const std::vector<LayoutPlacementOverlayState>& updates() const { return updates_; }

private:
    std::vector<Notice> notices_;
    std::vector<bool> hides_;
    std::vector<LayoutPlacementOverlayState> updates_;
};

}  // namespace torvane
