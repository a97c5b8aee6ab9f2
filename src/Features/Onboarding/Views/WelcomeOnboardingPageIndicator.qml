import QtQuick
import Torvane.Settings
import Torvane.Shared

// The row of numbered step circles, joined by thin connectors at the circles' centres and labelled
// underneath: done pages show a checkmark, the current page its number in the accent colour,
// upcoming pages their number dimmed. Assistive technologies read it as one text: "Step 3 of 5:
// Shortcut". It does not animate.
Item {
    id: indicator

    // A WelcomeOnboardingModel.
    required property var model

    readonly property int count: model.header.pageTitles.length
    readonly property real itemWidth: 64
    readonly property real rowWidth: Math.min(width, 500)
    readonly property real rowLeft: (width - rowWidth) / 2
    readonly property real pitch: count > 1 ? (rowWidth - itemWidth) / (count - 1) : 0

    implicitHeight: 22 + 6 + 14
    height: implicitHeight

    Accessible.role: Accessible.StaticText
    Accessible.name: model.header.indicatorAccessibleName

    Repeater {
        model: indicator.count - 1
        Rectangle {
            required property int index
            readonly property bool reached: indicator.model.header.stepStates[index + 1] !== "upcoming"
            x: indicator.rowLeft + index * indicator.pitch + indicator.itemWidth
            y: 11 - height / 2
            width: Math.max(0, indicator.pitch - indicator.itemWidth)
            height: 2
            radius: 1
            color: reached ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.7)
                           : Qt.rgba(Theme.secondaryText.r, Theme.secondaryText.g, Theme.secondaryText.b, 0.18)
            Accessible.ignored: true
        }
    }

    Repeater {
        model: indicator.count
        Column {
            id: step
            required property int index
            readonly property string state: indicator.model.header.stepStates[index]
            x: indicator.rowLeft + index * indicator.pitch
            width: indicator.itemWidth
            spacing: 6
            Accessible.ignored: true

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 22
                height: 22
                radius: 11
                color: step.state === "upcoming"
                       ? Qt.rgba(Theme.secondaryText.r, Theme.secondaryText.g, Theme.secondaryText.b, 0.14) : Theme.accent
                // Made for done pages only: a hidden symbol is still laid out, in a size of the
                // symbol font that the first page, with no page done, would load for nothing.
                Loader {
                    anchors.centerIn: parent
                    active: step.state === "done"
                    sourceComponent: SymbolImage {
                        name: "checkmark"
                        pixelSize: 13
                        color: "#ffffff"
                    }
                }
                Text {
                    anchors.centerIn: parent
                    visible: step.state !== "done"
                    text: step.index + 1
                    font.pixelSize: 11
                    font.weight: Font.Bold
                    color: step.state === "upcoming" ? Theme.secondaryText : "#ffffff"
                    Accessible.ignored: true
                }
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: indicator.model.header.pageTitles[step.index]
                font.pixelSize: 11
                font.weight: step.state === "current" ? Font.DemiBold : Font.Normal
                color: step.state === "current" ? Theme.primaryText : Theme.secondaryText
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.ignored: true
            }
        }
    }
}
