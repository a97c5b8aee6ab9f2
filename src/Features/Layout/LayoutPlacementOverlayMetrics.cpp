/*
 * Works out the sizes and texts the layout overlay is drawn and announced with. Badges and
 * placeholders share one threshold for showing texts and one rule for the compact square used
 * below it, so both switch form at the same region size. The announcement functions all build on
 * overlaySelectionSummary, which reads its counts from the state's selection and its ending from
 * the state's mode. LayoutPlacementAnnouncementFilter keeps the last text it let through and holds
 * back a direct repeat.
 */
#include "Features/Layout/LayoutPlacementOverlayMetrics.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "Features/Settings/SettingsDesignTokens.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

namespace {

// Both limits must be met: a region 300 wide but 117 high still gets the compact form.
bool hasRoomForTexts(double maxWidth, double maxHeight) { return maxWidth >= 88 && maxHeight >= 118; }

// The shorter side, held between 1 and the given maximum, so that a region with no extent still
// yields a positive size.
double compactSide(double maxWidth, double maxHeight, double largest) {
    return std::min(std::max(std::min(maxWidth, maxHeight), 1.0), largest);
}

}  // namespace

LayoutPlacementBadgeSizing LayoutPlacementBadgeSizing::of(double maxWidth, double maxHeight) {
    LayoutPlacementBadgeSizing sizing;
    sizing.isFull = hasRoomForTexts(maxWidth, maxHeight);
    // Used only when the texts do not fit. A 60 by 200 region is too narrow for them and gets a
    // square of 42, with no spacing or margin.
    const double c = compactSide(maxWidth, maxHeight, 42);
    sizing.iconSide = sizing.isFull ? 62 : c;
    sizing.spacing = sizing.isFull ? 10 : 0;
    sizing.width = sizing.isFull ? std::min(maxWidth, 138.0) : c;
    sizing.margin = sizing.isFull ? 12 : 0;
    // The mark never outgrows the icon it sits on.
    sizing.markDiameter = std::min(std::max(0.36 * sizing.iconSide, 14.0), sizing.iconSide);
    // A 42 icon has a mark of 0.36 * 42 = 15.12 and a symbol of about 7.26. For a 10 icon the
    // minimum of 14 is cut back to 10, and the symbol is raised from 4.8 to 5.
    sizing.markSymbolSize = std::max(0.48 * sizing.markDiameter, 5.0);
    return sizing;
}

// The caller supplies the size of both cards. The vertical one is preferred when both fit, and an
// exact fit counts.
LayoutPlacementRememberedBadgeLayout rememberedBadgeLayout(double maxWidth, double maxHeight, Size verticalCard,
                                                           Size horizontalCard) {
    const auto fits = [&](Size size) { return size.width <= maxWidth && size.height <= maxHeight; };
    if (fits(verticalCard)) return LayoutPlacementRememberedBadgeLayout::verticalCard;
    if (fits(horizontalCard)) return LayoutPlacementRememberedBadgeLayout::horizontalCard;
    return LayoutPlacementRememberedBadgeLayout::iconOnly;
}

double rememberedBadgeIconSide(double maxWidth, double maxHeight) { return compactSide(maxWidth, maxHeight, 34); }

LayoutPlacementPlaceholderSizing LayoutPlacementPlaceholderSizing::of(double maxWidth, double maxHeight) {
    LayoutPlacementPlaceholderSizing sizing;
    sizing.showsTexts = hasRoomForTexts(maxWidth, maxHeight);
    const double side = compactSide(maxWidth, maxHeight, 42);
    // In the compact form the symbol scales with its frame: a side of 42 gives 23.52.
    sizing.symbolSize = sizing.showsTexts ? 32 : side * 0.56;
    sizing.symbolFrame = sizing.showsTexts ? 44 : side;
    sizing.spacing = sizing.showsTexts ? 8 : 0;
    sizing.padding = sizing.showsTexts ? 12 : 0;
    sizing.width = sizing.showsTexts ? std::min(maxWidth, 138.0) : side;
    return sizing;
}

double LayoutPlacementCreatorPill::spacing() const {
    return style == Style::overlay ? points(Spacing::large) : points(Spacing::small);
}
double LayoutPlacementCreatorPill::horizontalPadding() const {
    return style == Style::overlay ? points(Spacing::extraExtraExtraLarge) : points(Spacing::large);
}
double LayoutPlacementCreatorPill::verticalPadding() const {
    return style == Style::overlay ? points(Spacing::large) : points(Spacing::small);
}
double LayoutPlacementCreatorPill::shadowRadius() const { return style == Style::overlay ? 14 : 10; }
double LayoutPlacementCreatorPill::shadowOffset() const { return style == Style::overlay ? 6 : 4; }
std::string LayoutPlacementCreatorPill::title() const { return localized("Workspace"); }
// Chosen by the same flag as accessibilityLabel, so the shown and spoken instructions must change
// together.
std::string LayoutPlacementCreatorPill::detail() const {
    return localized(automaticallyAssignsFocusedWindows ? "Focus a window to assign it" : "Focus a window, press Return");
}
std::string LayoutPlacementCreatorPill::accessibilityLabel() const {
    return localized(automaticallyAssignsFocusedWindows
                         ? "Workspace. Focus a window to assign it automatically to the selected area."
                         : "Workspace. Focus a window, then press Return to add or replace it in the selected area.");
}

// The height test comes first because it guards the division; a frame without height is treated as
// 16:9.
Size cardBoardSize(const Rect& contentFrame) {
    const double ratio = contentFrame.height() <= 0 ? 16.0 / 9.0
                                                    : std::clamp(contentFrame.width() / contentFrame.height(), 1.2, 2.4);
    // Aims at a height of 230 and lets the width limits override it. A ratio of 16:9 gives about
    // 409 by 230, 2.4 is cut from 552 to 520 and is about 217 high, and 1.2 is raised from 276 to
    // 360 and is 300 high. The ratio is kept in each case.
    const double width = std::min(std::max(ratio * 230, 360.0), 520.0);
    return {width, width / ratio};
}

std::string overlaySelectionSummary(const LayoutPlacementOverlayState& state) {
    const auto& selection = state.selection;
    // Without a combined selection exactly one region is selected.
    const std::size_t selected = selection.combinedSelection ? selection.combinedSelection->regionIDs.size() : 1;
    const auto ids = selection.root.regionIDs();
    // Counts distinct ids, and at least 1, so that an empty tree is not announced as having no
    // regions.
    const std::size_t total = std::max<std::size_t>(LayoutRegionIDSet(ids.begin(), ids.end()).size(), 1);
    std::string ending;
    // The order matters: the app name is used once no app choice is awaited, and the focus
    // behaviour is consulted only in the Layout Creator presentation.
    if (!state.isAwaitingAppSelection) {
        ending = localized(" regions selected for ") + state.target.appName + ".";
    } else if (!state.isLayoutCreatorPresentation()) {
        ending = localized(" regions selected. Press an app shortcut to choose an app.");
    } else if (state.layoutCreatorFocusBehavior == LayoutCreatorFocusBehavior::assignNewlyFocusedWindows) {
        ending = localized(" regions selected. Focus a window to assign it automatically.");
    } else {
        ending = localized(" regions selected. Focus a window, then press Return.");
    }
    // The localized pieces carry their own spaces, so nothing is added between them: two of four
    // regions begin as "2 of 4 regions selected".
    return fmt::format("{}{}{}{}", selected, localized(" of "), total, ending);
}

std::string overlayOpenedAnnouncement(const LayoutPlacementOverlayState& state) {
    const std::string title = localized(state.isLayoutCreatorPresentation() ? "Workspace" : "Quick Layout");
    return title + " " + localized("opened") + ". " + overlaySelectionSummary(state);
}

std::string overlaySelectionChangedAnnouncement(const LayoutPlacementOverlayState& state) {
    return localized("Quick Layout selection changed. ") + overlaySelectionSummary(state);
}

std::optional<std::string> LayoutPlacementAnnouncementFilter::pass(std::string text) {
    // Compares only with the text that passed last, so A, A, B, A lets through A, B, A.
    if (text == last_) return std::nullopt;
    last_ = text;
    return text;
}

}  // namespace torvane
