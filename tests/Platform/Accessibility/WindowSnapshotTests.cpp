/*
 * Checks the value types that describe windows: how a fingerprint recognizes a window again, how a
 * snapshot prints itself, and what equality and hashing take in. Fingerprint matching goes by
 * stages, where owner and bundle can rule a pair out, a shared number or identity can settle it
 * early, and looks decide the rest. The cases therefore change a common starting value just enough
 * to reach one stage.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Platform/Accessibility/CGWindowSnapshot.hpp"
#include "Platform/Accessibility/WindowFingerprint.hpp"
#include "Platform/Accessibility/WindowSnapshot.hpp"

namespace torvane::window_snapshot_tests {
namespace {

// Number, identifier, document and Spaces are left unset, so two of these reach the comparison of
// looks unless a case sets something stronger. The hint of 2 matters in the cases that move the
// bounds.
WindowFingerprint fingerprint() {
    WindowFingerprint print;
    print.ownerPID = 501;
    print.bundleIdentifier = "org.example.editor";
    print.title = "Notes";
    print.role = "AXWindow";
    print.subrole = "AXStandardWindow";
    print.bounds = Rect(100, 100, 800, 600);
    print.stableSortHint = 2;
    return print;
}

// The later stages matter only when the earlier ones leave the question open. Two different
// numbers end it with no match, but a number on one side alone says nothing and the looks decide.
TEST(WindowFingerprintTests, MatchesByOwnerThenNumberThenIdentityThenLooks) {
    struct Case {
        const char* label;
        std::function<void(WindowFingerprint& a, WindowFingerprint& b)> change;
        bool matches;
    };
    const Case cases[] = {
        {"equal", [](auto&, auto&) {}, true},
        {"other owner", [](auto&, auto& b) { b.ownerPID = 502; }, false},
        {"one without bundle", [](auto&, auto& b) { b.bundleIdentifier.reset(); }, false},
        {"both without bundle", [](auto& a, auto& b) { a.bundleIdentifier.reset(); b.bundleIdentifier.reset(); }, true},
        {"other bundle", [](auto&, auto& b) { b.bundleIdentifier = "org.example.other"; }, false},
        {"same number, other looks",
         [](auto& a, auto& b) {
             // Title and bounds both differ here, so the match can come from nothing but the
             // shared number.
             a.cgWindowID = b.cgWindowID = 77;
             b.title = "Elsewhere";
             b.bounds = Rect(0, 0, 10, 10);
         },
         true},
        {"other number, same looks", [](auto& a, auto& b) { a.cgWindowID = 77; b.cgWindowID = 78; }, false},
        {"one number only falls through", [](auto& a, auto&) { a.cgWindowID = 77; }, true},
        {"equal identifiers despite titles",
         [](auto& a, auto& b) {
             a.accessibilityIdentifier = b.accessibilityIdentifier = "main";
             b.title = "Other";
         },
         true},
        {"empty identifiers do not count",
         [](auto& a, auto& b) {
             // The two empty identifiers are equal, yet they must not settle the match. The
             // comparison goes on to the titles, which differ.
             a.accessibilityIdentifier = b.accessibilityIdentifier = "";
             b.title = "Other";
         },
         false},
        {"equal documents of the same kind",
         [](auto& a, auto& b) {
             a.document = b.document = "/tmp/a.txt";
             b.title = "Other";
         },
         true},
        {"equal documents of another kind",
         [](auto& a, auto& b) {
             // An equal document counts only when the kind of window agrees as well. With another
             // subrole it does not help, and the looks then fail on that same subrole.
             a.document = b.document = "/tmp/a.txt";
             b.subrole = "AXDialog";
         },
         false},
        {"other title", [](auto&, auto& b) { b.title = "Other"; }, false},
        {"other role", [](auto&, auto& b) { b.role = ""; }, false},
        {"bounds 8 points apart", [](auto&, auto& b) { b.bounds = Rect(108, 100, 800, 600); b.stableSortHint = 9; }, true},
        {"bounds 8.5 points apart, other hint",
         [](auto&, auto& b) {
             // A shift of 8 is still within tolerance and 8.5 is not. Beyond it the sort hint
             // decides: 9 against 2 fails here, while the next case keeps 2 on both sides and
             // matches.
             b.bounds = Rect(108.5, 100, 800, 600);
             b.stableSortHint = 9;
         },
         false},
        {"bounds 8.5 points apart, same hint", [](auto&, auto& b) { b.bounds = Rect(108.5, 100, 800, 600); }, true},
        {"no bounds, same hint", [](auto& a, auto& b) { a.bounds.reset(); b.bounds.reset(); }, true},
        {"Spaces take no part", [](auto&, auto& b) { b.spaceIDs = {4, 5}; }, true},
    };
    for (const auto& c : cases) {
        // Both values are made anew for each case, because the change may alter either of them.
        auto a = fingerprint();
        auto b = fingerprint();
        c.change(a, b);
        EXPECT_EQ(a.matches(b), c.matches) << c.label;
        // Matching must not depend on which side is asked, although many cases change one side
        // alone.
        EXPECT_EQ(b.matches(a), c.matches) << c.label << " (reversed)";
    }
}

// The bundle identifier is passed in separately. The snapshot's id, focus and active Space are set
// here but do not appear in the expected fingerprint.
TEST(WindowFingerprintTests, IsMadeFromASnapshotAndItsOwnersBundle) {
    WindowSnapshot window;
    window.id = Uuid::random();
    window.ownerPID = 501;
    window.title = "Notes";
    window.document = "/tmp/a.txt";
    window.role = "AXWindow";
    window.isFocused = true;
    window.bounds = Rect(1, 2, 3, 4);
    window.stableSortHint = 3;
    window.cgWindowID = 77;
    window.spaceIDs = {2};
    window.activeSpaceID = 2;
    const auto print = WindowFingerprint::of(window, "org.example.editor");
    EXPECT_EQ(print, (WindowFingerprint{501, "org.example.editor", 77, "Notes", std::nullopt, "/tmp/a.txt", "AXWindow", "",
                                        Rect(1, 2, 3, 4), 3, {2}}));
    EXPECT_EQ(std::hash<WindowFingerprint>{}(print), std::hash<WindowFingerprint>{}(WindowFingerprint(print)));
}

TEST(WindowSnapshotTests, DiagnosticDescriptionIsOneLine) {
    WindowSnapshot window;
    // A fixed id is needed because the text shows its first eight digits, in capitals.
    window.id = *Uuid::parse("0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9");
    window.title = "Inbox \"all\"";
    window.cgWindowID = 4711;
    window.spaceIDs = {3, 7};
    window.activeSpaceID = 3;
    window.isFocused = true;
    // The fraction is cut off and not rounded, so 25.9 prints as 25.
    window.bounds = Rect(0, 25.9, 1440, 875);
    EXPECT_EQ(window.diagnosticDescription(),
              "id=0F1E2D3C cg=4711 spaces=[3,7] activeSpace=3 focused=true minimized=false "
              "bounds={x:0,y:25,w:1440,h:875} title=\"Inbox \"all\"\"");

    window.cgWindowID.reset();
    window.spaceIDs.clear();
    window.activeSpaceID.reset();
    window.isFocused = false;
    window.isMinimized = true;
    window.bounds.reset();
    window.title.clear();
    EXPECT_EQ(window.diagnosticDescription(),
              "id=0F1E2D3C cg=nil spaces=[] activeSpace=nil focused=false minimized=true bounds={nil} title=\"\"");

    // Negative coordinates truncate toward zero; a negative size shows its extent; odd values stay readable.
    window.bounds = Rect(-10.7, std::numeric_limits<double>::infinity(), -20.5, 1e30);
    const auto text = window.diagnosticDescription();
    EXPECT_EQ(text.substr(text.find("bounds=")), "bounds={x:-10,y:inf,w:20,h:1e+30} title=\"\"");
}

TEST(WindowSnapshotTests, EqualityAndHashTakeEveryField) {
    WindowSnapshot a;
    a.id = Uuid::random();
    a.title = "A";
    WindowSnapshot b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<WindowSnapshot>{}(a), std::hash<WindowSnapshot>{}(b));
    // Changing this one optional field must show in both the comparison and the hash.
    b.activeSpaceID = 1;
    EXPECT_NE(a, b);
    EXPECT_NE(std::hash<WindowSnapshot>{}(a), std::hash<WindowSnapshot>{}(b));

    CGWindowSnapshot c{7, 501, "T", Rect(0, 0, 10, 10), 0, 1.0, true, {1}, 1, 4};
    CGWindowSnapshot d = c;
    EXPECT_EQ(std::hash<CGWindowSnapshot>{}(c), std::hash<CGWindowSnapshot>{}(d));
    // The sort hint was 4, the last value in the list above, and it takes part in equality like
    // the other fields.
    d.stableSortHint = 5;
    EXPECT_NE(c, d);
}

}  // namespace
}  // namespace torvane::window_snapshot_tests
