/*
 * Turns the overlay's presentation model into plain values that QML can bind to, and speaks the
 * changes worth hearing. Nothing derived is cached: a state or phase change emits the one changed
 * signal, the bindings read their getters again, and each getter computes its value from the
 * model's current state. The board getters go through boardOf, which lays the board out anew on
 * each call. Speech takes a separate path, from stateChanged through a filter to the announcer,
 * and needs the last selection and awaiting flag to tell what changed.
 */
#include "Features/Layout/Views/LayoutPlacementOverlayViewModel.hpp"

#include <cmath>

#include "Features/Layout/LayoutPlacementBoard.hpp"
#include "Features/Layout/LayoutPlacementInstructionStrip.hpp"
#include "Features/Telemetry/AccessibilityAnnouncement.hpp"
#include "Foundation/Localization.hpp"
#include "OS/AccessibilityAnnouncer.hpp"

namespace torvane {

namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

QVariantMap rectMap(const Rect& rect) {
    return {{"x", rect.minX()}, {"y", rect.minY()}, {"width", rect.width()}, {"height", rect.height()}};
}

QColor color(const OverlayColor& value) { return QColor::fromRgbF(value.red, value.green, value.blue, value.opacity); }

// Rounds rather than truncates, because a product such as 1.005 * 1000 can land just under the
// whole number and would lose a millisecond in a plain cast.
int milliseconds(double seconds) { return static_cast<int>(std::lround(seconds * 1000)); }

// Lays out the board for the size the view gives it: the whole content frame for the overlay
// appearance, the smaller card board otherwise. boardWidth and boardHeight report that size to the
// view and must stay in step with this choice, or the rectangles would be computed for a board of
// another size than the one drawn.
LayoutPlacementBoard boardOf(const LayoutPlacementOverlayState& state) {
    const Size size = state.effectiveAppearance() == QuickLayoutAppearance::overlay
                          ? Size{state.contentFrame().width(), state.contentFrame().height()}
                          : cardBoardSize(state.contentFrame());
    return LayoutPlacementBoard::of(state, size);
}

}  // namespace

// The model is shared and kept alive here, but the announcer is a bare pointer that is not owned,
// so it has to outlive this object unless it is null. Both handlers capture this; their
// subscriptions are declared after model_ and are therefore destroyed before it.
LayoutPlacementOverlayViewModel::LayoutPlacementOverlayViewModel(std::shared_ptr<LayoutPlacementPresentationModel> model,
                                                                 os::AccessibilityAnnouncer* announcer, bool reducesMotion,
                                                                 ShortcutNaming naming, QObject* parent)
    : QObject(parent), model_(std::move(model)), announcer_(announcer), reducesMotion_(reducesMotion), naming_(naming) {
    // The opening state is recorded first, so the first notification is compared with what the
    // opening announcement described and not with default values.
    lastSelection_ = state().selection;
    lastAwaiting_ = state().isAwaitingAppSelection;
    announce(overlayOpenedAnnouncement(state()));
    stateSubscription_ = model_->observeState([this] { stateChanged(); });
    // A phase change only moves the host's transition, so it refreshes the bindings and speaks
    // nothing.
    phaseSubscription_ = model_->observePhase([this] { Q_EMIT changed(); });
}

// Compares the new state with the last one seen and speaks only the differences. When the
// selection and the awaiting flag change together, the selection's text is offered first and the
// summary second. The signal goes out even if neither changed, because the other properties, such
// as placements and the pill, come from the same state.
void LayoutPlacementOverlayViewModel::stateChanged() {
    if (state().selection != lastSelection_) {
        lastSelection_ = state().selection;
        announce(overlaySelectionChangedAnnouncement(state()));
    }
    if (state().isAwaitingAppSelection != lastAwaiting_) {
        lastAwaiting_ = state().isAwaitingAppSelection;
        announce(overlaySelectionSummary(state()));
    }
    Q_EMIT changed();
}

// With no announcer the text never reaches the filter. Otherwise the filter decides: it hands back
// the text to post, or nothing, and then nothing is posted.
void LayoutPlacementOverlayViewModel::announce(std::string text) {
    if (announcer_ == nullptr) return;
    if (auto passed = announcements_.pass(std::move(text))) {
        postAccessibilityAnnouncement(*announcer_, std::move(*passed), os::announcementPriority::low);
    }
}

bool LayoutPlacementOverlayViewModel::isCard() const { return state().effectiveAppearance() == QuickLayoutAppearance::compact; }
// Only the visible phase counts as shown; every other phase reads as hidden, which also selects
// the hide timing in transitionDuration.
bool LayoutPlacementOverlayViewModel::isVisible() const { return model_->phase() == LayoutPlacementTransitionPhase::visible; }
// Scale, offset and opacity are three parts of one transform, looked up by appearance and phase.
// The getters use the same inputs, so bindings refreshed by one signal agree with each other.
double LayoutPlacementOverlayViewModel::hostScale() const { return hostTransform(state().effectiveAppearance(), model_->phase()).scale; }
double LayoutPlacementOverlayViewModel::hostOffsetY() const {
    return hostTransform(state().effectiveAppearance(), model_->phase()).offsetY;
}
double LayoutPlacementOverlayViewModel::hostOpacity() const {
    return hostTransform(state().effectiveAppearance(), model_->phase()).opacity;
}
int LayoutPlacementOverlayViewModel::transitionDuration() const {
    const auto appearance = state().effectiveAppearance();
    // Follows the phase the model is already in: the visible phase takes the reveal animation's
    // length, any other phase the hide animation's.
    return milliseconds((isVisible() ? revealAnimation(appearance) : hideAnimation(appearance)).duration);
}
bool LayoutPlacementOverlayViewModel::transitionIsSpring() const { return isCard(); }
int LayoutPlacementOverlayViewModel::stateAnimationDuration() const {
    return reducesMotion_ ? 0 : milliseconds(overlayStateAnimation.duration);
}

double LayoutPlacementOverlayViewModel::boardWidth() const {
    return isCard() ? cardBoardSize(state().contentFrame()).width : state().contentFrame().width();
}
double LayoutPlacementOverlayViewModel::boardHeight() const {
    return isCard() ? cardBoardSize(state().contentFrame()).height : state().contentFrame().height();
}

QVariantMap LayoutPlacementOverlayViewModel::shape() const {
    // The corner radius and all three border widths come from a single border scale, so they
    // change together.
    const auto shape = LayoutPlacementRegionShape::of(state().borderScale());
    return {{"cornerRadius", shape.cornerRadius},
            {"regionBorderWidth", shape.regionBorderWidth},
            {"occupiedBorderWidth", shape.occupiedBorderWidth},
            {"highlightBorderWidth", shape.highlightBorderWidth}};
}

QVariantList LayoutPlacementOverlayViewModel::freeRegions() const {
    QVariantList regions;
    for (const auto& region : boardOf(state()).freeRegions) {
        auto map = rectMap(region.rect);
        // The cast gives QVariant a type it can hold directly and QML can read as a number,
        // whatever integer type the id has.
        map.insert("regionID", static_cast<qlonglong>(region.id));
        regions.push_back(map);
    }
    return regions;
}

QVariantList LayoutPlacementOverlayViewModel::placements() const {
    QVariantList placements;
    for (const auto& drawn : boardOf(state()).placements) {
        auto map = rectMap(drawn.rect);
        // The id crosses to QML as text, so the view can compare it without knowing the C++ type.
        map.insert("placementID", qt(drawn.placement.id.text()));
        map.insert("appName", qt(drawn.placement.appName));
        map.insert("icon", qt(drawn.placement.icon));
        map.insert("badgeMaxWidth", drawn.badgeMaxWidth);
        map.insert("badgeMaxHeight", drawn.badgeMaxHeight);
        map.insert("accessibilityLabel", qt(localized("Placed ") + drawn.placement.appName));
        placements.push_back(map);
    }
    return placements;
}

// Without a selection the map holds only exists = false and no x, y, width or height, so a view
// has to check exists before it reads the rectangle.
QVariantMap LayoutPlacementOverlayViewModel::selection() const {
    const auto board = boardOf(state());
    if (!board.selectionRect) return {{"exists", false}};
    auto map = rectMap(*board.selectionRect);
    map.insert("exists", true);
    return map;
}

// Describes the badge drawn on the selection. The kind string chosen by the switch also drives the
// target, label and mark below, so renaming a kind means changing those comparisons and the view
// with it. All keys are filled in even for "none".
QVariantMap LayoutPlacementOverlayViewModel::badge() const {
    const auto board = boardOf(state());
    QString kind = "none";
    switch (board.selectionBadge) {
        case LayoutPlacementSelectionBadge::none: kind = "none"; break;
        case LayoutPlacementSelectionBadge::target: kind = "target"; break;
        case LayoutPlacementSelectionBadge::appSelectionPlaceholder: kind = "placeholder"; break;
        case LayoutPlacementSelectionBadge::workspaceAdd: kind = "add"; break;
        case LayoutPlacementSelectionBadge::workspaceReplace: kind = "replace"; break;
    }
    const auto sizing = LayoutPlacementBadgeSizing::of(board.selectionBadgeMaxWidth, board.selectionBadgeMaxHeight);
    const bool isAction = kind == "add" || kind == "replace";
    // Add and replace act on the focused preview target when there is one; without it, and for the
    // other kinds, the badge shows the state's own target.
    const auto& target = isAction && state().focusedPreviewTarget ? *state().focusedPreviewTarget : state().target;
    std::string label = target.appName;
    // For an app named Editor the spoken label is "Replace with Editor" or "Add Editor to
    // Workspace" before translation, and plain "Editor" for the other kinds. The spaces belong to
    // the localized keys, so a translation has to keep them.
    if (kind == "replace") label = localized("Replace with ") + target.appName;
    if (kind == "add") label = localized("Add ") + target.appName + localized(" to Workspace");
    return {{"kind", kind},
            {"maxWidth", board.selectionBadgeMaxWidth},
            {"maxHeight", board.selectionBadgeMaxHeight},
            {"isFull", sizing.isFull},
            {"iconSide", sizing.iconSide},
            {"spacing", sizing.spacing},
            {"width", sizing.width},
            {"margin", sizing.margin},
            {"markDiameter", sizing.markDiameter},
            {"markSymbolSize", sizing.markSymbolSize},
            {"markSymbol", kind == "replace" ? "arrow.left.arrow.right" : "plus"},
            {"appName", qt(target.appName)},
            {"icon", qt(target.icon)},
            {"accessibilityLabel", qt(label)}};
}

QVariantMap LayoutPlacementOverlayViewModel::placeholder() const {
    const auto board = boardOf(state());
    // Sized from the same limits as the badge, since the placeholder takes the badge's place on
    // the selection. The values are computed whichever kind is current.
    const auto sizing = LayoutPlacementPlaceholderSizing::of(board.selectionBadgeMaxWidth, board.selectionBadgeMaxHeight);
    return {{"showsTexts", sizing.showsTexts}, {"symbolSize", sizing.symbolSize}, {"symbolFrame", sizing.symbolFrame},
            {"spacing", sizing.spacing},       {"padding", sizing.padding},       {"width", sizing.width},
            {"title", qt(localized("Choose an app"))}, {"detail", qt(localized("Press app key"))}};
}

QVariantMap LayoutPlacementOverlayViewModel::pill() const {
    const LayoutPlacementCreatorPill pill{
        isCard() ? LayoutPlacementCreatorPill::Style::compact : LayoutPlacementCreatorPill::Style::overlay,
        state().layoutCreatorFocusBehavior == LayoutCreatorFocusBehavior::assignNewlyFocusedWindows};
    // Every value stays defined while the pill is hidden, so the view's bindings never go empty.
    return {{"shown", state().isLayoutCreatorPresentation()},
            {"compact", isCard()},
            {"title", qt(pill.title())},
            {"detail", qt(pill.detail())},
            {"accessibilityLabel", qt(pill.accessibilityLabel())},
            {"spacing", pill.spacing()},
            {"horizontalPadding", pill.horizontalPadding()},
            {"verticalPadding", pill.verticalPadding()},
            {"shadowRadius", pill.shadowRadius()},
            {"shadowOffset", pill.shadowOffset()}};
}

QVariantList LayoutPlacementOverlayViewModel::stripRows() const {
    QVariantList rows;
    auto strip = LayoutPlacementInstructionStrip::of(state());
    // Has to be set before instructionRows reads the strip, or the chips would be written with the
    // strip's own naming.
    strip.naming = naming_;
    for (const auto& row : instructionRows(strip)) {
        QVariantList hints;
        for (const auto& hint : row) hints.push_back(QVariantMap{{"key", qt(hint.key)}, {"label", qt(hint.label)}});
        // push_back nests the row as a single element. QList's append has an overload for lists
        // that would splice the hints into rows and lose the row breaks.
        rows.push_back(hints);
    }
    return rows;
}

QString LayoutPlacementOverlayViewModel::stripSpokenText() const {
    return qt(instructionSpokenText(LayoutPlacementInstructionStrip::of(state())));
}

// Looks the colour up by name for the light or dark palette. An unknown name gives transparent and
// no error, so a misspelt name in a view shows up only as a missing colour; a new palette entry
// needs its own line here.
QColor LayoutPlacementOverlayViewModel::paletteColor(const QString& name, bool isDark) const {
    const LayoutPlacementOverlayPalette palette{isDark};
    if (name == "regionFill") return color(palette.regionFill());
    if (name == "regionTint") return color(palette.regionTint());
    if (name == "regionBorder") return color(palette.regionBorder());
    if (name == "occupiedRegionFill") return color(palette.occupiedRegionFill());
    if (name == "occupiedRegionTint") return color(palette.occupiedRegionTint());
    if (name == "occupiedRegionBorder") return color(palette.occupiedRegionBorder());
    if (name == "rememberedBadgeBackground") return color(palette.rememberedBadgeBackground());
    if (name == "creatorPillShadow") return color(palette.creatorPillShadow());
    if (name == "creatorPillBorder") return color(palette.creatorPillBorder());
    if (name == "instructionStripShadow") return color(palette.instructionStripShadow());
    if (name == "instructionStripBorder") return color(palette.instructionStripBorder());
    if (name == "keyCapBorder") return color(palette.keyCapBorder());
    if (name == "selectionHighlightFill") {
        // The palette supplies only the opacity for this entry; the hue is a fixed blue, one for
        // dark and one for light, and the alpha is set on top of it.
        QColor accent = isDark ? QColor("#0a84ff") : QColor("#007aff");
        accent.setAlphaF(static_cast<float>(palette.selectionHighlightFillOpacity()));
        return accent;
    }
    return Qt::transparent;
}

QString LayoutPlacementOverlayViewModel::rememberedBadgeLayout(double maxWidth, double maxHeight, double verticalWidth,
                                                               double verticalHeight, double horizontalWidth,
                                                               double horizontalHeight) const {
    // The namespace is spelled out because the member of the same name hides the free function
    // inside this class.
    switch (torvane::rememberedBadgeLayout(maxWidth, maxHeight, {verticalWidth, verticalHeight},
                                           {horizontalWidth, horizontalHeight})) {
        case LayoutPlacementRememberedBadgeLayout::verticalCard: return "verticalCard";
        case LayoutPlacementRememberedBadgeLayout::horizontalCard: return "horizontalCard";
        case LayoutPlacementRememberedBadgeLayout::iconOnly: return "iconOnly";
    }
    // Reached only by a value outside the enumerators, since each case above returns; it gives the
    // function a result on every path.
    return "iconOnly";
}

double LayoutPlacementOverlayViewModel::rememberedBadgeIconSide(double maxWidth, double maxHeight) const {
    return torvane::rememberedBadgeIconSide(maxWidth, maxHeight);
}

}  // namespace torvane
