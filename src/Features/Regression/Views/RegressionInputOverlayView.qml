import QtQuick
import Torvane.Shared
import Torvane.Regression

// The input overlay over one whole screen while a regression run holds the keyboard and mouse:
// a dimmed backdrop that takes every click, and a centred card saying that tests run, which case
// runs and how to stop. It only tells: the input guard holds the keys and watches Escape. In a
// panel drawn opaque (no compositing manager blends it) nothing can be dimmed: the card alone shows,
// solid, and the panel's input-only window takes the clicks elsewhere.
Item {
    id: view

    required property RegressionInputOverlayViewModel model
    readonly property bool opaque: Window.window !== null && Window.window.drawsOpaque === true

    // Clicks anywhere end here rather than on the windows beneath.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel => wheel.accepted = true
    }

    Rectangle {
        objectName: "backdrop"
        visible: !view.opaque
        anchors.fill: parent
        color: "black"
        opacity: view.model.backdropOpacity
    }

    Item {
        id: card
        objectName: "card"
        // The outer 24-point margin keeps the card off the screen's edges.
        readonly property real margin: 24
        width: Math.min(view.model.maximumCardWidth, view.width - 2 * margin,
                        Math.max(headline.implicitWidth, detail.implicitWidth, running.implicitWidth,
                                 stopLabel.implicitWidth) + 2 * margin)
        height: content.implicitHeight + 2 * margin
        anchors.centerIn: parent

        Accessible.role: Accessible.Grouping
        Accessible.name: view.model.accessibleName

        // A soft shadow below the card, in a few widening layers.
        Repeater {
            model: view.opaque ? 0 : 4
            Rectangle {
                required property int index
                anchors.fill: parent
                anchors.margins: -(index + 1) * 6
                anchors.topMargin: -(index + 1) * 6 + 12
                anchors.bottomMargin: -(index + 1) * 6 - 12
                radius: 24 + (index + 1) * 6
                color: Qt.rgba(0, 0, 0, 0.35 / 6)
                Accessible.ignored: true
            }
        }

        Rectangle {
            objectName: "cardBackground"
            readonly property string panelShape: "fill"
            anchors.fill: parent
            radius: 24
            color: Theme.isDark ? Qt.rgba(0.17, 0.17, 0.18, view.opaque ? 1 : 0.94)
                                : Qt.rgba(0.97, 0.97, 0.97, view.opaque ? 1 : 0.94)
            border.width: 1
            border.color: Qt.rgba(Theme.separator.r, Theme.separator.g, Theme.separator.b, Theme.separator.a * 0.8)
        }

        Column {
            id: content
            anchors.centerIn: parent
            width: card.width - 2 * card.margin
            spacing: 16

            SymbolImage {
                anchors.horizontalCenter: parent.horizontalCenter
                name: view.model.symbolName
                pixelSize: 42
                semibold: true
                color: Theme.isDark ? "white" : Theme.primaryText
            }

            Column {
                width: parent.width
                spacing: 8

                Text {
                    id: headline
                    objectName: "headline"
                    width: parent.width
                    text: view.model.headline
                    font.pixelSize: 22
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    id: detail
                    objectName: "detail"
                    width: parent.width
                    text: view.model.detail
                    font.pixelSize: 13
                    color: Theme.secondaryText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            Text {
                id: running
                objectName: "running"
                width: parent.width
                text: view.model.runningText
                font.pixelSize: 12
                font.family: "monospace"
                color: Theme.secondaryText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Rectangle {
                id: stopLabel
                objectName: "stopLabel"
                anchors.horizontalCenter: parent.horizontalCenter
                implicitWidth: stopRow.implicitWidth + 24
                width: Math.min(implicitWidth, parent.width)
                height: stopRow.implicitHeight + 20
                radius: height / 2
                color: Theme.quaternaryFill
                Accessible.role: Accessible.StaticText
                Accessible.name: view.model.stopInstruction

                Row {
                    id: stopRow
                    anchors.centerIn: parent
                    spacing: 6
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: view.model.stopSymbolName
                        pixelSize: 14
                    }
                    Text {
                        objectName: "stopInstruction"
                        anchors.verticalCenter: parent.verticalCenter
                        text: view.model.stopInstruction
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: Theme.primaryText
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
