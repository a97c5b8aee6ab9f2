import QtQuick
import Torvane.Shared
import Torvane.Panels

// The Layout Creator's pill above the board: how a window gets into the selected area.
Item {
    id: pill

    required property var info
    required property LayoutPlacementOverlayViewModel viewModel

    implicitWidth: row.implicitWidth + 2 * info.horizontalPadding
    implicitHeight: row.implicitHeight + 2 * info.verticalPadding
    Accessible.role: Accessible.StaticText
    Accessible.name: info.accessibilityLabel

    PanelMaterial {
        anchors.fill: parent
        radius: height / 2
        borderColor: pill.viewModel.paletteColor("creatorPillBorder", Theme.isDark)
        shadowColor: pill.viewModel.paletteColor("creatorPillShadow", Theme.isDark)
        shadowRadius: pill.info.shadowRadius
        shadowOffset: pill.info.shadowOffset
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: pill.info.spacing
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.info.title
            font.pixelSize: pill.info.compact ? 12 : 17
            font.weight: Font.DemiBold
            color: Theme.primaryText
            Accessible.ignored: true
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.info.detail
            font.pixelSize: pill.info.compact ? 10 : 15
            font.weight: Font.DemiBold
            color: Theme.secondaryText
            Accessible.ignored: true
        }
    }
}
