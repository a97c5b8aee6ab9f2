#pragma once

#include <optional>
#include <string>

#include "Features/Layout/LayoutPlacementOverlayState.hpp"
#include "Foundation/Geometry.hpp"

namespace torvane {

// The target and workspace action badges in the room the board offers: a full form with the app
// name from 88 by 118 points, else an icon alone of at most 42 points.
struct LayoutPlacementBadgeSizing {
    bool isFull = false;
    double iconSide = 0;
    double spacing = 0;
    double width = 0;
    // The inner margin on every side.
    double margin = 0;
    // The action mark at the icon's corner and its symbol's point size.
    double markDiameter = 0;
    double markSymbolSize = 0;

    bool operator==(const LayoutPlacementBadgeSizing&) const = default;

    static LayoutPlacementBadgeSizing of(double maxWidth, double maxHeight);
};

// The remembered badge's three layouts, tried in this order.
enum class LayoutPlacementRememberedBadgeLayout { verticalCard, horizontalCard, iconOnly };

// The first layout whose ideal size fits the room in both directions; the icon alone when none does.
LayoutPlacementRememberedBadgeLayout rememberedBadgeLayout(double maxWidth, double maxHeight, Size verticalCard,
                                                           Size horizontalCard);
// The side of the remembered badge's icon-only layout: at most 34 points.
double rememberedBadgeIconSide(double maxWidth, double maxHeight);

// The app-selection placeholder in the selected region: texts from 88 by 118 points.
struct LayoutPlacementPlaceholderSizing {
    bool showsTexts = false;
    double symbolSize = 0;
    double symbolFrame = 0;
    double spacing = 0;
    double padding = 0;
    double width = 0;

    bool operator==(const LayoutPlacementPlaceholderSizing&) const = default;

    static LayoutPlacementPlaceholderSizing of(double maxWidth, double maxHeight);
};

// The Layout Creator's pill: its texts and, per style, the settings kit's spacing tokens.
struct LayoutPlacementCreatorPill {
    enum class Style { overlay, compact };

    Style style = Style::overlay;
    bool automaticallyAssignsFocusedWindows = false;

    double spacing() const;
    double horizontalPadding() const;
    double verticalPadding() const;
    double shadowRadius() const;
    double shadowOffset() const;
    std::string title() const;
    std::string detail() const;
    std::string accessibilityLabel() const;
};

// The card's board: the content frame's aspect ratio held between 1.2 and 2.4 (16:9 without a
// height), 230 points high where the width allows, 360 to 520 points wide.
Size cardBoardSize(const Rect& contentFrame);

// The sentence every announcement of the overlay ends with: "<n> of <t> regions selected …".
std::string overlaySelectionSummary(const LayoutPlacementOverlayState& state);
// "Quick Layout opened. …" or "Workspace opened. …".
std::string overlayOpenedAnnouncement(const LayoutPlacementOverlayState& state);
std::string overlaySelectionChangedAnnouncement(const LayoutPlacementOverlayState& state);

// Keeps one overlay from saying the same thing twice in a row: answers the text to post, or none
// when it equals the last one posted.
class LayoutPlacementAnnouncementFilter {
public:
    std::optional<std::string> pass(std::string text);

private:
    std::string last_;
};

}  // namespace torvane
