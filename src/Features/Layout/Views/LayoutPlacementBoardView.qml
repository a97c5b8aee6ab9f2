import QtQuick
import Torvane.Shared
import Torvane.Panels

// The miniature of the screen: free regions, the windows already placed, the selection and its
// badge, every value from the view model; clipped to the board. In a panel drawn opaque its shape
// is the regions' and the selection's edges and the badges (the card's backdrop takes the rest).
Item {
    id: board

    required property LayoutPlacementOverlayViewModel viewModel
    readonly property var shape: viewModel.shape
    readonly property int animationDuration: viewModel.stateAnimationDuration

    // Drawn opaque over the whole screen only the regions' edges show, over the windows beneath:
    // solid, wider, in the appearance's text colour, so they are seen on any desktop.
    readonly property bool outlinesOnly: Window.window !== null && Window.window.drawsOpaque === true && !viewModel.isCard
    readonly property color outlineColor: Theme.isDark ? Qt.rgba(0.9, 0.9, 0.92, 1) : Qt.rgba(0.24, 0.24, 0.26, 1)

    objectName: "layoutBoard"
    width: viewModel.boardWidth
    height: viewModel.boardHeight
    clip: true

    component RegionShape: Item {
        id: region
        property color fill
        property color tint
        property color stroke
        property real strokeWidth: 2
        Rectangle { anchors.fill: parent; radius: board.shape.cornerRadius; color: region.fill }
        Rectangle {
            readonly property string panelShape: "border"
            anchors.fill: parent
            radius: board.shape.cornerRadius
            color: region.tint
            border.width: region.strokeWidth
            border.color: region.stroke
        }
    }

    Repeater {
        model: board.viewModel.freeRegions
        RegionShape {
            required property var modelData
            objectName: "freeRegion_" + modelData.regionID
            x: modelData.x; y: modelData.y; width: modelData.width; height: modelData.height
            fill: board.viewModel.paletteColor("regionFill", Theme.isDark)
            tint: board.viewModel.paletteColor("regionTint", Theme.isDark)
            stroke: board.outlinesOnly ? board.outlineColor : board.viewModel.paletteColor("regionBorder", Theme.isDark)
            strokeWidth: board.outlinesOnly ? 4 : board.shape.regionBorderWidth
        }
    }
    Repeater {
        model: board.viewModel.placements
        RegionShape {
            required property var modelData
            x: modelData.x; y: modelData.y; width: modelData.width; height: modelData.height
            fill: board.viewModel.paletteColor("occupiedRegionFill", Theme.isDark)
            tint: board.viewModel.paletteColor("occupiedRegionTint", Theme.isDark)
            stroke: board.outlinesOnly ? board.outlineColor : board.viewModel.paletteColor("occupiedRegionBorder", Theme.isDark)
            strokeWidth: board.outlinesOnly ? 4 : board.shape.occupiedBorderWidth
        }
    }
    Rectangle {
        id: highlight
        objectName: "selectionHighlight"
        readonly property string panelShape: "border"
        readonly property var rect: board.viewModel.selection
        visible: rect.exists
        x: rect.exists ? rect.x : 0
        y: rect.exists ? rect.y : 0
        width: rect.exists ? rect.width : 0
        height: rect.exists ? rect.height : 0
        radius: board.shape.cornerRadius
        color: board.viewModel.paletteColor("selectionHighlightFill", Theme.isDark)
        border.width: board.shape.highlightBorderWidth
        border.color: Theme.tint("blue")
        Accessible.ignored: true
        Behavior on x { NumberAnimation { duration: board.animationDuration; easing.type: Easing.OutCubic } }
        Behavior on y { NumberAnimation { duration: board.animationDuration; easing.type: Easing.OutCubic } }
        Behavior on width { NumberAnimation { duration: board.animationDuration; easing.type: Easing.OutCubic } }
        Behavior on height { NumberAnimation { duration: board.animationDuration; easing.type: Easing.OutCubic } }
    }
    Repeater {
        model: board.viewModel.placements
        LayoutPlacementRememberedBadgeView {
            required property var modelData
            placement: modelData
            viewModel: board.viewModel
            x: modelData.x + (modelData.width - width) / 2
            y: modelData.y + (modelData.height - height) / 2
        }
    }
    Item {
        id: selectionBadge
        readonly property var info: board.viewModel.badge
        x: highlight.x + highlight.width / 2
        y: highlight.y + highlight.height / 2
        visible: highlight.visible

        LayoutPlacementTargetBadgeView {
            objectName: "targetBadge"
            readonly property string panelShape: "fill"
            readonly property real panelShapeRadius: 12
            visible: selectionBadge.info.kind === "target"
            info: selectionBadge.info
            animationDuration: board.animationDuration
            x: -width / 2; y: -height / 2
        }
        LayoutPlacementWorkspaceActionBadgeView {
            objectName: "workspaceActionBadge"
            readonly property string panelShape: "fill"
            readonly property real panelShapeRadius: 12
            visible: selectionBadge.info.kind === "add" || selectionBadge.info.kind === "replace"
            info: selectionBadge.info
            x: -width / 2; y: -height / 2
        }
        LayoutPlacementAppSelectionPlaceholderView {
            objectName: "appSelectionPlaceholder"
            readonly property string panelShape: "fill"
            readonly property real panelShapeRadius: 12
            visible: selectionBadge.info.kind === "placeholder"
            info: board.viewModel.placeholder
            animationDuration: board.animationDuration
            x: -width / 2; y: -height / 2
        }
    }
}
