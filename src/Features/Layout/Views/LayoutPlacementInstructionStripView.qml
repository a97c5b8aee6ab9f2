import QtQuick
import Torvane.Shared
import Torvane.Panels

// The key hints at the bottom of the overlay: the widest of its three rows that fits.
Item {
    id: strip

    required property LayoutPlacementOverlayViewModel viewModel
    property real availableWidth: 800

    readonly property var rows: viewModel.stripRows
    // The first row whose natural width fits.
    readonly property int rowIndex: {
        const widths = [measure0.implicitWidth, measure1.implicitWidth, measure2.implicitWidth]
        for (let i = 0; i < 3; ++i) {
            if (widths[i] + 24 <= availableWidth) return i
        }
        return 2
    }

    objectName: "instructionStrip"
    implicitWidth: shown.implicitWidth + 24
    implicitHeight: shown.implicitHeight + 20
    Accessible.role: Accessible.StaticText
    Accessible.name: viewModel.stripSpokenText

    component HintRow: Row {
        id: hintRow
        property var hints: []
        spacing: 12
        Repeater {
            model: hintRow.hints
            Row {
                required property var modelData
                required property int index
                spacing: 12
                Rectangle {
                    visible: index > 0
                    anchors.verticalCenter: parent.verticalCenter
                    width: 1
                    height: 18
                    color: Theme.separator
                }
                LayoutPlacementInstructionItem {
                    anchors.verticalCenter: parent.verticalCenter
                    key: modelData.key
                    label: modelData.label
                    keyCapBorder: strip.viewModel.paletteColor("keyCapBorder", Theme.isDark)
                }
            }
        }
    }

    HintRow { id: measure0; visible: false; hints: strip.rows[0] }
    HintRow { id: measure1; visible: false; hints: strip.rows[1] }
    HintRow { id: measure2; visible: false; hints: strip.rows[2] }

    PanelMaterial {
        anchors.fill: parent
        radius: 16
        borderColor: strip.viewModel.paletteColor("instructionStripBorder", Theme.isDark)
        shadowColor: strip.viewModel.paletteColor("instructionStripShadow", Theme.isDark)
        shadowRadius: 14
        shadowOffset: 6
    }
    HintRow {
        id: shown
        anchors.centerIn: parent
        hints: strip.rows[strip.rowIndex]
    }
}
