/*
 * Checks the hints shown below the placement overlay and the text spoken for them. A strip of
 * flags describes the mode; from it come the full list of hints, shorter rows for less room, and
 * one spoken description. The last test derives the strip from an overlay state. Expected texts
 * are compared whole, so wording, order and omissions are all fixed here.
 */
#include "Features/Layout/LayoutPlacementInstructionStrip.hpp"

#include <algorithm>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Features/Layout/LayoutPlacementOverlayState.hpp"

namespace torvane::layout_placement_instruction_strip_tests {
namespace {

using Strip = LayoutPlacementInstructionStrip;

// The hints as "key → label" joined by " | ".
std::string text(const std::vector<LayoutPlacementInstructionHint>& hints) {
    std::string joined;
    for (const auto& hint : hints) {
        // Skipped for the first hint, so the text does not begin with a separator.
        if (!joined.empty()) joined += " | ";
        joined += hint.key + " → " + hint.label;
    }
    return joined;
}

// Strips that do not use this keep the default action key, which the hints name plainly as Shift.
LayoutPlacementActionKey rightShift() {
    LayoutPlacementActionKey key;
    key.requiresRightShift = true;
    return key;
}

TEST(LayoutPlacementInstructionStripTest, EachModeListsItsHintsInOrder) {
    struct Case {
        std::string name;
        Strip strip;
        std::string hints;
    };
    // The modes have a fixed precedence: resize preview, then size preview, then Layout Creator,
    // then layout selection, and the first reveal when none applies. A flag can therefore be set
    // without effect: the resize preview shows no Tab hint although another display is available,
    // and the Layout Creator shows no temporary shortcut. The minus in the expected texts is
    // U+2212, not a hyphen. Designated initializers must follow the order in which the strip
    // declares its fields.
    const std::vector<Case> cases{
        {"first reveal", {}, "Let go → Maximize | Arrows → Layout | Space → Workspace | Enter → Tidy Up | Backspace → Close"},
        {"first reveal restoring, with Tab and a temporary shortcut",
         {.canAdvanceToNextDisplay = true, .isRestoringPreviousWindowSize = true, .canAddTemporaryShortcut = true},
         "Let go → Restore | Arrows → Layout | Space → Workspace | Enter → Tidy Up | Unused key → Temporary shortcut | "
         "Tab → Next display | Backspace → Close"},
        {"layout selection with Right Shift",
         {.canAdvanceToNextDisplay = true, .hasStartedLayoutSelection = true, .actionKey = rightShift()},
         "Arrows → Select/Split | Right Shift Arrows → Combine | \u2212 / + → Resize | 0 → Equalize | Space → Workspace | "
         "Enter → Tidy Up | Tab → Next display | Backspace → Close"},
        {"size preview that can restore, with a temporary shortcut",
         {.isPreservingWindowSize = true, .canRestorePreviousWindowSize = true, .canAddTemporaryShortcut = true},
         "\u2212 / + → Resize | 0 → Center | Shift → Restore | Arrows → Layout | Space → Workspace | "
         "Unused key → Temporary shortcut | Enter → Tidy Up | Backspace → Close"},
        {"size preview wins over the Layout Creator",
         {.isLayoutCreator = true, .isPreservingWindowSize = true},
         "\u2212 / + → Resize | 0 → Center | Shift → Maximize | Arrows → Layout | Space → Workspace | Enter → Tidy Up | "
         "Backspace → Close"},
        {"resize preview wins over everything",
         {.canAdvanceToNextDisplay = true, .isLayoutCreator = true, .isPreservingWindowSize = true, .isWorkspaceResizePreview = true},
         "\u2212 / + → Resize | 0 → Equalize | Arrows → Layout | Space → Workspace | Enter → Tidy Up | Backspace → Close"},
        {"Layout Creator before the first arrow", {.isLayoutCreator = true},
         "Arrows → Split | \u2212 / + → Resize | 0 → Equalize | Return → Assign | Space → Show | \u232B → Hide | "
         "\u2318\u232B → Delete"},
        {"Layout Creator after the first arrow, with Tab",
         {.canAdvanceToNextDisplay = true, .hasStartedLayoutSelection = true, .isLayoutCreator = true, .canAddTemporaryShortcut = true},
         "Arrows → Select/Split | \u2212 / + → Resize | 0 → Equalize | Return → Assign | Space → Show | \u232B → Hide | "
         "\u2318\u232B → Delete | Tab → Move"},
        {"Layout Creator of an established workspace", {.isLayoutCreator = true, .isWorkspaceEstablished = true},
         "Arrows → Select | \u2212 / + → Resize | 0 → Equalize | Return → Assign | Space → Show | \u232B → Hide | "
         "\u2318\u232B → Delete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(instructionHints(c.strip)), c.hints);
    }
}

TEST(LayoutPlacementInstructionStripTest, NarrowerRowsShedTheLessImportantHints) {
    const Strip selection{.canAdvanceToNextDisplay = true, .hasStartedLayoutSelection = true, .canAddTemporaryShortcut = true};
    // Rows run from the fullest to the shortest, with row 0 holding all the hints. Row 1 gives up
    // Tidy Up and Tab, and row 2 also gives up combining and closing.
    const auto rows = instructionRows(selection);
    EXPECT_EQ(text(rows[1]), "Arrows → Select/Split | Shift Arrows → Combine | \u2212 / + → Resize | 0 → Equalize | "
                             "Space → Workspace | Backspace → Close");
    EXPECT_EQ(text(rows[2]), "Arrows → Select/Split | \u2212 / + → Resize | 0 → Equalize | Space → Workspace");

    const auto creator = instructionRows(Strip{.canAdvanceToNextDisplay = true, .isLayoutCreator = true});
    // The shortest creator row loses Hide, Delete and Move but keeps the keys for building,
    // assigning and showing.
    EXPECT_EQ(text(creator[2]), "Arrows → Split | \u2212 / + → Resize | 0 → Equalize | Return → Assign | Space → Show");
}

TEST(LayoutPlacementInstructionStripTest, TheDeleteChipNamesItsModifierAsTheDesktopDoes) {
    for (const auto& [style, chip] : {std::pair{ShortcutNamingStyle::symbols, std::string("\u2318\u232B")},
                                      std::pair{ShortcutNamingStyle::desktopNames, std::string("Super+Backspace")}}) {
        const Strip creator{.isLayoutCreator = true, .naming = {.style = style}};
        const auto rows = instructionRows(creator);
        // Delete is the last hint of the full row here, because without another display no Tab
        // hint follows it. It is also the first to go: row 1 must not contain it under either
        // naming style.
        EXPECT_EQ(rows[0].back(), (LayoutPlacementInstructionHint{chip, "Delete"})) << chip;
        EXPECT_TRUE(std::ranges::none_of(rows[1], [](const auto& hint) { return hint.label == "Delete"; })) << chip;
    }
}

// The leading space matters, because this text is appended directly to the sentence before it.
TEST(LayoutPlacementInstructionStripTest, TheSpokenTextFollowsTheModeAndNamesTheActionKey) {
    const std::string resize =
        " Minus makes the selected region smaller. Plus makes it larger. Zero equalizes the selected split.";
    struct Case {
        std::string name;
        Strip strip;
        std::string spoken;
    };
    // Spoken texts follow the same precedence as the hints. The resizing sentences end the layout
    // selection, Layout Creator and resize preview texts; the size preview has its own, in which
    // Zero centers the window instead of equalizing a split. Right Shift is named where the action
    // key is mentioned, which the Layout Creator text does not do. Tab is spoken only if the mode
    // offers it, so the resize preview omits it despite its flag.
    const std::vector<Case> cases{
        {"first reveal without Tab", {},
         "Release Shift or Hyper to maximize. Arrows start layout selection. Space opens the Workspace editor. Enter tidies "
         "maximized windows on the pointer display. Backspace closes Quick Layout."},
        {"layout selection with Right Shift and Tab",
         {.canAdvanceToNextDisplay = true, .hasStartedLayoutSelection = true, .actionKey = rightShift()},
         "Arrows select or split regions. Right Shift Arrows combine regions. Space opens the Workspace editor. Enter tidies "
         "maximized windows on the pointer display. Tab moves to the next display. Backspace closes Quick Layout." + resize},
        {"size preview restoring, with Right Shift",
         {.isPreservingWindowSize = true, .canRestorePreviousWindowSize = true, .actionKey = rightShift()},
         "Hold Right Shift to restore the previous size. Minus makes the window smaller. Plus makes it larger. Arrows start "
         "layout selection. Space opens the Workspace editor. Enter tidies maximized windows on the pointer display. "
         "Backspace closes Quick Layout. Zero centers the window."},
        {"Layout Creator without Tab", {.isLayoutCreator = true, .actionKey = rightShift()},
         "Arrows select workspace slots, or split regions while building. Press Return to add or replace the focused "
         "window. Space shows all workspace windows and hides the editor. Backspace or Escape hides the editor and keeps "
         "the workspace active. Command Backspace deletes the workspace." + resize},
        {"resize preview", {.canAdvanceToNextDisplay = true, .isWorkspaceResizePreview = true},
         "Arrows select or split regions. Shift Arrows combine regions. Space opens the Workspace editor. Enter tidies "
         "maximized windows on the pointer display. Backspace closes Quick Layout." + resize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(instructionSpokenText(c.strip), c.spoken);
    }
}

TEST(LayoutPlacementInstructionStripTest, TheOverlayStateFillsTheStrip) {
    LayoutPlacementOverlayState state;
    // One placed window is enough for the Layout Creator strip; the session flag is left at its
    // default.
    state.layoutCreatorPlacedWindowCount = 1;
    state.preservedWindowFrame = Rect(0, 0, 10, 10);
    state.isWorkspaceResizePreview = true;
    const auto strip = Strip::of(state);
    EXPECT_TRUE(strip.isLayoutCreator);
    // A frame is preserved, but the resize preview hides that from the strip. Once the preview
    // ends, the same frame counts again.
    EXPECT_FALSE(strip.isPreservingWindowSize);
    state.isWorkspaceResizePreview = false;
    EXPECT_TRUE(Strip::of(state).isPreservingWindowSize);
}

}  // namespace
}  // namespace torvane::layout_placement_instruction_strip_tests
