#pragma once

#include <vector>

#include "Foundation/BoundedRecords.hpp"
#include "Features/Layout/FocusedWindowFlashPresenting.hpp"

namespace torvane {

// Keeps the flashes it is asked for, in order; stands in until the flash panel exists, and in tests.
class RecordingFocusedWindowFlashPresenter final : public FocusedWindowFlashPresenting {
public:
    struct Flash {
        Rect frame;
        FocusedWindowFlashStyle style = FocusedWindowFlashStyle::focused;

        bool operator==(const Flash&) const = default;
    };

    void flash(const Rect& frame, FocusedWindowFlashStyle style) override { appendBounded(flashes_, Flash{frame, style}); }

    const std::vector<Flash>& flashes() const { return flashes_; }

private:
    std::vector<Flash> flashes_;
};

}  // namespace torvane
