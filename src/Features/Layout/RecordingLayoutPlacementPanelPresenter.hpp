/*
 * Records each call to the placement panel in a list of its own kind, so order is kept within a
 * kind but not between kinds. Beside the lists it keeps one piece of live state, the panel's
 * alpha, which present, reveal and hide change and the other calls leave alone.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Foundation/BoundedRecords.hpp"
#include "Features/Layout/LayoutPlacementPanelPresenting.hpp"

namespace torvane {

// Keeps the notices, presentations, updates and hides it is asked for, in order; for tests of the
// services that drive the overlay.
class RecordingLayoutPlacementPanelPresenter final : public LayoutPlacementPanelPresenting {
public:
    struct Notice {
        std::string message;
        std::string symbolName;
        bool isProminent = false;
        Rect referenceFrame;

        bool operator==(const Notice&) const = default;
    };
    struct Presentation {
        LayoutPlacementOverlayState state;
        bool reveal = false;

        bool operator==(const Presentation&) const = default;
    };

    void present(const LayoutPlacementOverlayState& state, bool reveal) override {
        appendBounded(presentations_, Presentation{state, reveal});
        // Zero means presented but not yet shown, which differs from none, where nothing is
        // presented. So present(state, false) gives 0.0, a later reveal() gives 1.0, and hide()
        // goes back to none.
        alpha_ = reveal ? 1.0 : 0.0;
    }
    void reveal() override {
        // Counted even when nothing is presented; the alpha then stays none, as a reveal alone
        // does not bring up a panel.
        ++reveals_;
        if (alpha_) alpha_ = 1.0;
    }
    void showNotice(const std::string& message, const std::string& symbolName, bool isProminent,
                    const Rect& referenceFrame) override {
        appendBounded(notices_, Notice{message, symbolName, isProminent, referenceFrame});
    }
    void hide(LayoutPlacementOverlayDismissal dismissal) override {
        appendBounded(hides_, dismissal);
        alpha_.reset();
    }
    // Accepted whether or not anything was presented before.
    void update(const LayoutPlacementOverlayState& state) override { appendBounded(updates_, state); }
    std::optional<double> visibleOverlayPanelAlpha() const override { return alpha_; }

    const std::vector<Notice>& notices() const { return notices_; }
    const std::vector<Presentation>& presentations() const { return presentations_; }
    int reveals() const { return reveals_; }
    const std::vector<LayoutPlacementOverlayDismissal>& hides() const { return hides_; }
    const std::vector<LayoutPlacementOverlayState>& updates() const { return updates_; }

private:
    std::vector<Notice> notices_;
    std::vector<Presentation> presentations_;
    int reveals_ = 0;
    std::vector<LayoutPlacementOverlayDismissal> hides_;
    std::vector<LayoutPlacementOverlayState> updates_;
    std::optional<double> alpha_;
};

}  // namespace torvane
