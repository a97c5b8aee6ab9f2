/*
 * Builds the overlay's keyboard help in two forms: short key and label hints, and spoken
 * sentences. A strip first gathers the flags that matter from the overlay state, and
 * instructionMode reduces them to one mode. The hints and the spoken text each switch on that
 * mode, so a change to what a key does in a mode has to be made in both. The shorter hint rows are
 * made by removing hints by their key text, which ties the removal lists to the keys used when the
 * hints are built.
 */
#include "Features/Layout/LayoutPlacementInstructionStrip.hpp"

#include <algorithm>
#include <string_view>

#include "Features/Layout/LayoutPlacementOverlayState.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

namespace {

using Hint = LayoutPlacementInstructionHint;
using Mode = LayoutPlacementInstructionMode;

// The symbol keys: U+2212 MINUS SIGN, U+232B ERASE TO THE LEFT, U+2318 PLACE OF INTEREST SIGN.
constexpr std::string_view minusPlusKey = "\u2212 / +";
// instructionRows finds the Hide hint by comparing against this same string, so the hint and the
// filter must go on sharing it.
constexpr std::string_view eraseKey = "\u232B";
constexpr std::string_view commandEraseKey = "\u2318\u232B";

// Both parts are localized, so code that looks for such a hint later has to compare with the
// localized key.
Hint hint(std::string_view key, std::string_view label) { return {localized(key), localized(label)}; }
// Only the label is localized. The key is either a symbol or digit, or text that is already in its
// final form, as commandEraseKeyText returns it.
Hint symbolHint(std::string_view key, std::string_view label) { return {std::string(key), localized(label)}; }
// Command-Backspace as the user reads shortcuts: "⌘⌫", or "Super+Backspace" with the desktop's names.
std::string commandEraseKeyText(const ShortcutNaming& naming) {
    if (naming.style == ShortcutNamingStyle::symbols) return std::string(commandEraseKey);
    // Nothing is put between the two parts, so the prefix has to bring its own separator, as the
    // "+" in "Super+Backspace".
    return naming.prefix(ShortcutModifierSet{.command = true}, HyperShortcutLayer::base) + localized("Backspace");
}

// The key text here must stay the one instructionRows removes, or the hint would remain in the
// shorter rows.
void addTemporaryShortcut(std::vector<Hint>& hints, const LayoutPlacementInstructionStrip& strip) {
    if (strip.canAddTemporaryShortcut) hints.push_back(hint("Unused key", "Temporary shortcut"));
}

// The label varies because Tab moves the workspace in the Layout Creator but goes to the next
// display elsewhere. The key stays the same, so one filter entry covers both.
void addNextDisplay(std::vector<Hint>& hints, const LayoutPlacementInstructionStrip& strip, std::string_view label) {
    if (strip.canAdvanceToNextDisplay) hints.push_back(hint("Tab", label));
}

// The search resumes after the inserted text, so a replacement that contains the word is not
// replaced again. Turning "Shift" into "Right Shift" in "Hold Shift" finds it at 5 and goes on
// from 5 + 11 = 16, the end of the new text; resuming at 5 would never finish.
std::string replacingAll(std::string text, std::string_view word, std::string_view replacement) {
    // An empty word matches at every position, so the loop below would not end.
    if (word.empty()) return text;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + replacement.size())) {
        text.replace(at, word.size(), replacement);
    }
    return text;
}

// Kept apart from the mode sentences because three modes append it, and because it goes out
// without the action key renaming.
constexpr std::string_view resizeSentences =
    "Minus makes the selected region smaller. Plus makes it larger. Zero equalizes the selected split.";
// The resize preview speaks this text too, whether or not another display exists, in step with its
// hints, which leave out Tab.
constexpr std::string_view layoutSelectionWithoutTab =
    "Arrows select or split regions. Shift Arrows combine regions. Space opens the Workspace editor. Enter tidies "
    "maximized windows on the pointer display. Backspace closes Quick Layout.";
constexpr std::string_view layoutSelectionWithTab =
    "Arrows select or split regions. Shift Arrows combine regions. Space opens the Workspace editor. Enter tidies "
    "maximized windows on the pointer display. Tab moves to the next display. Backspace closes Quick Layout.";

// Each combination is one complete text that is localized as a whole, so a change to a shared
// sentence has to be repeated in all four. Each names Shift, which the caller may swap for the
// action key's name.
std::string_view sizePreviewSentence(bool canRestore, bool canAdvance) {
    if (canRestore) {
        return canAdvance
                   ? "Hold Shift to restore the previous size. Minus makes the window smaller. Plus makes it larger. Arrows "
                     "start layout selection. Space opens the Workspace editor. Tab moves the current size to the next "
                     "display. Enter tidies maximized windows on the pointer display. Backspace closes Quick Layout."
                   : "Hold Shift to restore the previous size. Minus makes the window smaller. Plus makes it larger. Arrows "
                     "start layout selection. Space opens the Workspace editor. Enter tidies maximized windows on the "
                     "pointer display. Backspace closes Quick Layout.";
    }
    return canAdvance ? "Hold Shift to maximize. Minus makes the window smaller. Plus makes it larger. Arrows start layout "
                        "selection. Space opens the Workspace editor. Tab moves the current size to the next display. Enter "
                        "tidies maximized windows on the pointer display. Backspace closes Quick Layout."
                      : "Hold Shift to maximize. Minus makes the window smaller. Plus makes it larger. Arrows start layout "
                        "selection. Space opens the Workspace editor. Enter tidies maximized windows on the pointer "
                        "display. Backspace closes Quick Layout.";
}

// Only the word Shift is open to renaming here; "or Hyper" stays whatever the action key is.
std::string_view firstRevealSentence(bool isRestoring, bool canAdvance) {
    if (isRestoring) {
        return canAdvance ? "Release Shift or Hyper to restore the previous size. Arrows start layout selection. Space opens "
                            "the Workspace editor. Enter tidies maximized windows on the pointer display. Tab moves to the "
                            "next display. Backspace closes Quick Layout."
                          : "Release Shift or Hyper to restore the previous size. Arrows start layout selection. Space opens "
                            "the Workspace editor. Enter tidies maximized windows on the pointer display. Backspace closes "
                            "Quick Layout.";
    }
    return canAdvance ? "Release Shift or Hyper to maximize. Arrows start layout selection. Space opens the Workspace editor. "
                        "Enter tidies maximized windows on the pointer display. Tab moves to the next display. Backspace "
                        "closes Quick Layout."
                      : "Release Shift or Hyper to maximize. Arrows start layout selection. Space opens the Workspace editor. "
                        "Enter tidies maximized windows on the pointer display. Backspace closes Quick Layout.";
}

// Neither Layout Creator text mentions Shift, which is why instructionSpokenText localizes them
// directly without the renaming step.
constexpr std::string_view layoutCreatorSentenceWithoutTab =
    "Arrows select workspace slots, or split regions while building. Press Return to add or replace the focused window. "
    "Space shows all workspace windows and hides the editor. Backspace or Escape hides the editor and keeps the workspace "
    "active. Command Backspace deletes the workspace.";
constexpr std::string_view layoutCreatorSentenceWithTab =
    "Arrows select workspace slots, or split regions while building. Press Return to add or replace the focused window. "
    "Space shows all workspace windows and hides the editor. Backspace or Escape hides the editor and keeps the workspace "
    "active. Command Backspace deletes the workspace. Tab moves the workspace to the next display.";

}  // namespace

// `naming` is not taken from the state and starts at its default, so a caller that wants the
// desktop's key names sets it on the result. A workspace resize preview does not count as
// preserving the window size, even if the state holds a frame.
LayoutPlacementInstructionStrip LayoutPlacementInstructionStrip::of(const LayoutPlacementOverlayState& state) {
    return {.canAdvanceToNextDisplay = state.canAdvanceToNextDisplay,
            .hasStartedLayoutSelection = state.hasStartedLayoutSelection,
            .isLayoutCreator = state.isLayoutCreatorPresentation(),
            .isWorkspaceEstablished = state.isWorkspaceEstablished,
            .isPreservingWindowSize = state.preservedWindowFrame.has_value() && !state.isWorkspaceResizePreview,
            .isRestoringPreviousWindowSize = state.isRestoringPreviousWindowSize,
            .canRestorePreviousWindowSize = state.canRestorePreviousWindowSize,
            .canAddTemporaryShortcut = state.canAddTemporaryShortcut,
            .actionKey = state.actionKey,
            .isWorkspaceResizePreview = state.isWorkspaceResizePreview};
}

// The first match wins, so the order is the rule. A preserved window size outranks the Layout
// Creator, and the Layout Creator outranks a started selection, so its hints have to look at
// `hasStartedLayoutSelection` themselves.
LayoutPlacementInstructionMode instructionMode(const LayoutPlacementInstructionStrip& strip) {
    if (strip.isWorkspaceResizePreview) return Mode::resizePreview;
    if (strip.isPreservingWindowSize) return Mode::sizePreview;
    if (strip.isLayoutCreator) return Mode::layoutCreator;
    if (strip.hasStartedLayoutSelection) return Mode::layoutSelection;
    return Mode::firstReveal;
}

std::vector<LayoutPlacementInstructionHint> instructionHints(const LayoutPlacementInstructionStrip& strip) {
    std::vector<Hint> hints;
    switch (instructionMode(strip)) {
        case Mode::resizePreview:
            hints = {symbolHint(minusPlusKey, "Resize"), symbolHint("0", "Equalize"), hint("Arrows", "Layout"),
                     hint("Space", "Workspace"), hint("Enter", "Tidy Up")};
            addTemporaryShortcut(hints, strip);
            hints.push_back(hint("Backspace", "Close"));
            break;
        // Zero centres the window here, while in the modes that shape regions it equalizes the
        // split. The action key's label follows whether a previous size is held, matching the
        // choice of spoken sentence.
        case Mode::sizePreview:
            hints = {symbolHint(minusPlusKey, "Resize"), symbolHint("0", "Center"),
                     {strip.actionKey.displayName(), localized(strip.canRestorePreviousWindowSize ? "Restore" : "Maximize")},
                     hint("Arrows", "Layout"), hint("Space", "Workspace")};
            addTemporaryShortcut(hints, strip);
            addNextDisplay(hints, strip, "Next display");
            hints.push_back(hint("Enter", "Tidy Up"));
            hints.push_back(hint("Backspace", "Close"));
            break;
        case Mode::layoutCreator: {
            // An established workspace is tested first: its arrows only select, even if the layout
            // was split earlier in the session.
            const std::string_view arrows = strip.isWorkspaceEstablished      ? "Select"
                                            : strip.hasStartedLayoutSelection ? "Select/Split"
                                                                              : "Split";
            // Assign is keyed "Return", not "Enter", so the filter entry that removes Tidy Up from
            // the shorter rows does not name it. The delete key depends on the strip's naming, and
            // the filter must build it from the same strip.
            hints = {hint("Arrows", arrows),          symbolHint(minusPlusKey, "Resize"), symbolHint("0", "Equalize"),
                     hint("Return", "Assign"),        hint("Space", "Show"),              symbolHint(eraseKey, "Hide"),
                     symbolHint(commandEraseKeyText(strip.naming), "Delete")};
            addNextDisplay(hints, strip, "Move");
            break;
        }
        case Mode::layoutSelection:
            // The combine key comes from arrowsDisplayName, the same call instructionRows uses to
            // drop this hint from the shortest row.
            hints = {hint("Arrows", "Select/Split"), {strip.actionKey.arrowsDisplayName(), localized("Combine")},
                     symbolHint(minusPlusKey, "Resize"), symbolHint("0", "Equalize"), hint("Space", "Workspace"),
                     hint("Enter", "Tidy Up")};
            addTemporaryShortcut(hints, strip);
            addNextDisplay(hints, strip, "Next display");
            hints.push_back(hint("Backspace", "Close"));
            break;
        case Mode::firstReveal:
            // The label names what releasing the held key will do, so it depends on the restore
            // being previewed now, not on whether one is possible.
            hints = {hint("Let go", strip.isRestoringPreviousWindowSize ? "Restore" : "Maximize"), hint("Arrows", "Layout"),
                     hint("Space", "Workspace"), hint("Enter", "Tidy Up")};
            addTemporaryShortcut(hints, strip);
            addNextDisplay(hints, strip, "Next display");
            hints.push_back(hint("Backspace", "Close"));
            break;
    }
    return hints;
}

// Gives the same hints at three lengths, each a subset of the row before, in unchanged order. A
// layout selection with a temporary shortcut and a next display has 9 hints; without Unused key,
// Enter and Tab 6 are left, and without Backspace and the combine key 4: Arrows, resize, equalize
// and Space.
std::array<std::vector<LayoutPlacementInstructionHint>, 3> instructionRows(const LayoutPlacementInstructionStrip& strip) {
    const auto all = instructionHints(strip);
    // `hints` is taken by value, so filtering leaves the longer row intact. Keys that a mode does
    // not use simply match nothing.
    const auto without = [](std::vector<Hint> hints, const std::vector<std::string>& keys) {
        std::erase_if(hints, [&](const Hint& hint) { return std::find(keys.begin(), keys.end(), hint.key) != keys.end(); });
        return hints;
    };
    auto second = without(all, {localized("Unused key"), localized("Enter"), localized("Tab"), commandEraseKeyText(strip.naming)});
    auto third = without(second, {localized("Backspace"), std::string(eraseKey), strip.actionKey.arrowsDisplayName()});
    // `second` may be moved only now, after `third` has been made from it.
    return {all, std::move(second), std::move(third)};
}

std::string instructionSpokenText(const LayoutPlacementInstructionStrip& strip) {
    // Sentences that name Shift name the action key when it is not plain Shift; the resize and
    // centre sentences never change.
    const auto namingActionKey = [&](std::string_view sentence) {
        std::string text = localized(sentence);
        // Plain Shift, with no custom key and no demand for the right-hand one, is what the
        // sentences already say.
        if (!strip.actionKey.customKey && !strip.actionKey.requiresRightShift) return text;
        // The sentence is already localized, so the word to look for has to be localized as well.
        return replacingAll(std::move(text), localized("Shift"), strip.actionKey.displayName());
    };
    const std::string resize = localized(resizeSentences);
    switch (instructionMode(strip)) {
        case Mode::resizePreview: return namingActionKey(layoutSelectionWithoutTab) + " " + resize;
        case Mode::sizePreview:
            // The size sentences leave out the zero key, so its sentence is added here in place of
            // the resize text, which would speak of equalizing a split.
            return namingActionKey(sizePreviewSentence(strip.canRestorePreviousWindowSize, strip.canAdvanceToNextDisplay)) +
                   " " + localized("Zero centers the window.");
        case Mode::layoutCreator:
            return localized(strip.canAdvanceToNextDisplay ? layoutCreatorSentenceWithTab : layoutCreatorSentenceWithoutTab) +
                   " " + resize;
        case Mode::layoutSelection:
            return namingActionKey(strip.canAdvanceToNextDisplay ? layoutSelectionWithTab : layoutSelectionWithoutTab) + " " +
                   resize;
        case Mode::firstReveal:
            return namingActionKey(firstRevealSentence(strip.isRestoringPreviousWindowSize, strip.canAdvanceToNextDisplay));
    }
    // Every mode returns above; this only gives the function a value after the switch.
    return {};
}

}  // namespace torvane
