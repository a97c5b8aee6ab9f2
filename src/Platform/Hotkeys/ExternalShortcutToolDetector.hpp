#pragma once

#include <functional>
#include <vector>

#include "Foundation/Observable.hpp"
#include "Platform/Applications/ApplicationProvider.hpp"
#include "Platform/Hotkeys/ExternalShortcutTool.hpp"

namespace torvane {

// Finds which of the known keyboard tools are running or installed, for the welcome Hyper key
// page and the General settings. Results change only when `refresh` runs. Main thread.
class ExternalShortcutToolDetector {
public:
    // `applicationProvider` must outlive the detector.
    explicit ExternalShortcutToolDetector(ApplicationProvider& applicationProvider);

    // The tools found by the last refresh, in the order of `knownExternalShortcutTools()`.
    const std::vector<DetectedShortcutTool>& detectedTools() const { return detectedTools_.value(); }
    Subscription observeDetectedTools(std::function<void(const std::vector<DetectedShortcutTool>&)> handler);

    // Reads the running and installed apps now (the installed scan is slow) and detects again.
    void refresh();

private:
    ApplicationProvider& applicationProvider_;
    Observable<std::vector<DetectedShortcutTool>> detectedTools_;
};

}  // namespace torvane
