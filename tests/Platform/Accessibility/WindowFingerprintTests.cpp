#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "Platform/Accessibility/WindowFingerprint.hpp"
#include "Platform/Accessibility/WindowSnapshot.hpp"

namespace torvane::window_fingerprint_tests {
namespace {

// Every trait a fingerprint keeps set, the texts too long to sit inside their strings.
WindowSnapshot everyTraitSet() {
    WindowSnapshot window;
    window.id = Uuid::random();
    window.ownerPID = 501;
    window.title = "Quarterly report, second draft";
    window.accessibilityIdentifier = "org.example.editor.document-window";
    window.document = "/home/user/Documents/Quarterly report.odt";
    window.role = "AXWindow";
    window.subrole = "AXStandardWindow";
    window.isFocused = true;
    window.bounds = Rect(10, 20, 800, 600);
    window.stableSortHint = 4;
    window.cgWindowID = 77;
    window.spaceIDs = {2, 5};
    window.activeSpaceID = 2;
    return window;
}

// A fingerprint made from a snapshot nobody reads after is the one made from a copy of it: no
// trait is lost by taking rather than copying.
TEST(WindowFingerprintTests, TakingASnapshotMakesTheFingerprintCopyingItMakes) {
    const WindowSnapshot window = everyTraitSet();
    const auto copied = WindowFingerprint::of(window, "org.example.editor");

    WindowSnapshot taken = window;
    const auto moved = WindowFingerprint::of(std::move(taken), "org.example.editor");
    EXPECT_EQ(moved, copied);
    EXPECT_EQ(moved, (WindowFingerprint{501, "org.example.editor", 77, "Quarterly report, second draft",
                                        "org.example.editor.document-window", "/home/user/Documents/Quarterly report.odt",
                                        "AXWindow", "AXStandardWindow", Rect(10, 20, 800, 600), 4, {2, 5}}));
}

}  // namespace
}  // namespace torvane::window_fingerprint_tests
