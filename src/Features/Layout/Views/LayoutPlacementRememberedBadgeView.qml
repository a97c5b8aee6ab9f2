import QtQuick
import Torvane.Shared
import Torvane.Panels

// A window already placed in the layout: a card with its icon and name standing or lying, or the
// icon alone, whichever fits first; centred in exactly the room the board offers.
Item {
    id: badge

    required property var placement
    required property LayoutPlacementOverlayViewModel viewModel

    width: placement.badgeMaxWidth
    height: placement.badgeMaxHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: placement.accessibilityLabel

    readonly property string layout: viewModel.rememberedBadgeLayout(width, height,
        verticalCard.implicitWidth, verticalCard.implicitHeight, horizontalCard.implicitWidth, horizontalCard.implicitHeight)
    readonly property color cardColor: viewModel.paletteColor("rememberedBadgeBackground", Theme.isDark)

    Rectangle {
        id: verticalCard
        readonly property string panelShape: "fill"
        anchors.centerIn: parent
        visible: badge.layout === "verticalCard"
        implicitWidth: Math.max(38, verticalName.implicitWidth) + 24
        implicitHeight: 38 + 8 + verticalName.implicitHeight + 24
        width: Math.min(implicitWidth, badge.width)
        height: implicitHeight
        radius: 12
        color: badge.cardColor
        Column {
            anchors.centerIn: parent
            spacing: 8
            AppIconView { anchors.horizontalCenter: parent.horizontalCenter; appName: badge.placement.appName; side: 38 }
            Text {
                id: verticalName
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, Math.max(badge.width - 24, 1))
                horizontalAlignment: Text.AlignHCenter
                text: badge.placement.appName
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Theme.primaryText
            }
        }
    }
    Rectangle {
        id: horizontalCard
        readonly property string panelShape: "fill"
        anchors.centerIn: parent
        visible: badge.layout === "horizontalCard"
        implicitWidth: 38 + 10 + horizontalName.implicitWidth + 24
        implicitHeight: 38 + 20
        width: implicitWidth
        height: implicitHeight
        radius: 12
        color: badge.cardColor
        Row {
            anchors.centerIn: parent
            spacing: 10
            AppIconView { anchors.verticalCenter: parent.verticalCenter; appName: badge.placement.appName; side: 38 }
            Text {
                id: horizontalName
                anchors.verticalCenter: parent.verticalCenter
                text: badge.placement.appName
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Theme.primaryText
            }
        }
    }
    AppIconView {
        readonly property string panelShape: "fill"
        readonly property real panelShapeRadius: 8
        anchors.centerIn: parent
        visible: badge.layout === "iconOnly"
        appName: badge.placement.appName
        side: badge.viewModel.rememberedBadgeIconSide(badge.width, badge.height)
    }
}
