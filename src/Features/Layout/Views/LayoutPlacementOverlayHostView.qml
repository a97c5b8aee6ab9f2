import QtQuick
import Torvane.Shared
import Torvane.Panels

// The overlay panel's root: the board with the pill above and the key hints below, full screen or
// as a card at the bottom, shown and hidden with its presentation's transition. In a panel drawn
// opaque (no compositing manager blends it) nothing fades or slides: the full-screen board keeps
// only its edges, badges, pill and hints over the windows, the card shows its board solid.
Item {
    id: host

    required property LayoutPlacementOverlayViewModel model
    readonly property bool opaque: Window.window !== null && Window.window.drawsOpaque === true

    objectName: "overlayHost"

    Item {
        id: content
        anchors.fill: parent
        opacity: host.model.hostOpacity
        scale: host.model.hostScale
        transform: Translate { y: host.model.hostOffsetY; Behavior on y { enabled: !host.opaque; NumberAnimation { duration: host.model.transitionDuration; easing.type: host.model.transitionIsSpring ? Easing.OutBack : Easing.OutCubic } } }
        Behavior on opacity { enabled: !host.opaque; NumberAnimation { duration: host.model.transitionDuration; easing.type: host.model.isVisible ? Easing.OutCubic : Easing.InCubic } }
        Behavior on scale { enabled: !host.opaque; NumberAnimation { duration: host.model.transitionDuration; easing.type: host.model.isVisible ? Easing.OutBack : Easing.InCubic } }

        // Full screen: the board fills the content frame, 96 points inside the panel.
        Item {
            visible: !host.model.isCard
            anchors.centerIn: parent
            width: host.model.boardWidth
            height: host.model.boardHeight
            LayoutPlacementBoardView { viewModel: host.model }
            LayoutPlacementCreatorPillView {
                visible: host.model.pill.shown
                info: host.model.pill
                viewModel: host.model
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: 24
            }
            LayoutPlacementInstructionStripView {
                viewModel: host.model
                availableWidth: parent.width - 48
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 24
            }
        }
        // The card: pill, board and hints stacked on the panel's bottom edge.
        Column {
            visible: host.model.isCard
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            spacing: 12
            LayoutPlacementCreatorPillView {
                visible: host.model.pill.shown
                info: host.model.pill
                viewModel: host.model
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: host.model.boardWidth
                height: host.model.boardHeight
                // Drawn opaque, the card's board is solid: its regions over the panel's own colour.
                Item {
                    objectName: "cardBoardBackdrop"
                    readonly property string panelShape: "fill"
                    readonly property real panelShapeRadius: 12
                    visible: host.opaque
                    anchors.fill: parent
                    anchors.margins: -8
                }
                LayoutPlacementBoardView { viewModel: host.model }
            }
            LayoutPlacementInstructionStripView {
                viewModel: host.model
                availableWidth: host.width - 24
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }
    }
}
