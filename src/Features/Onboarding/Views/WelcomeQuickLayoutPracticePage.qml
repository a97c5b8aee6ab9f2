import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The Quick Layout practice of the windows page: a header, the practice's three tiles, and a card
// for the current step with the inputs of its gesture. Everything shown comes from `model`.
ColumnLayout {
    id: practice

    // A WelcomeQuickLayoutPracticePageModel.
    required property var model

    spacing: 24
    objectName: "welcomeQuickLayoutPractice"

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        Text {
            Layout.fillWidth: true
            text: practice.model.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            font.pixelSize: 26
            font.weight: Font.Bold
            color: Theme.primaryText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            text: practice.model.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 17
            font.weight: Font.Medium
            color: Theme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    // The tiles: done (green check), current (filled dot), to come (empty circle). A done tile
    // goes back to its step while the practice is not complete.
    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        Repeater {
            model: practice.model.progressTitles
            delegate: Rectangle {
                id: tile
                required property int index
                required property string modelData
                readonly property bool isDone: index < practice.model.progressIndex
                readonly property bool isCurrent: index === practice.model.progressIndex
                readonly property bool canSelect: isDone && practice.model.allowsCompletedSelection

                objectName: "welcomeQuickLayoutTile_" + index
                Layout.fillWidth: true
                implicitHeight: 40
                radius: 10
                color: isCurrent ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.12) : Theme.quaternaryFill
                border.width: 1
                border.color: Theme.separator
                // Qt keeps a Tab stop that holds the focus: a tile chosen (or one whose practice
                // completed) first hands the focus on, then stops being a stop.
                function followSelectable() {
                    if (!canSelect && activeFocus) {
                        const next = nextItemInFocusChain(true)
                        if (next && next !== tile) next.forceActiveFocus(Qt.TabFocusReason)
                        else tile.focus = false
                    }
                    activeFocusOnTab = canSelect
                }
                onCanSelectChanged: followSelectable()
                Component.onCompleted: followSelectable()

                RowLayout {
                    anchors.centerIn: parent
                    spacing: 8
                    SymbolImage {
                        name: tile.isDone ? "checkmark.circle.fill" : tile.isCurrent ? "circle.fill" : "circle"
                        pixelSize: 14
                        color: tile.isDone ? Theme.success : tile.isCurrent ? Theme.accent : Theme.secondaryText
                    }
                    Text {
                        text: tile.modelData
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: tile.isCurrent ? Font.DemiBold : Font.Normal
                        color: tile.isDone || tile.isCurrent ? Theme.primaryText : Theme.secondaryText
                        Accessible.ignored: true
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: tile.canSelect
                    cursorShape: tile.canSelect ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: practice.model.selectCompletedStep(tile.index)
                }
                Keys.onPressed: (event) => {
                    if (tile.canSelect && (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) {
                        practice.model.selectCompletedStep(tile.index)
                        event.accepted = true
                    }
                }
                FocusRing { radiusOfControl: tile.radius }
                Accessible.role: tile.canSelect ? Accessible.Button : Accessible.StaticText
                Accessible.name: tile.modelData
                Accessible.description: tile.isDone ? qsTr("Completed") : tile.isCurrent ? qsTr("Current step") : qsTr("Up next")
                Accessible.onPressAction: if (tile.canSelect) practice.model.selectCompletedStep(tile.index)
            }
        }
    }

    // The current step's card, sliding in the way the practice went (a fade with reduced motion).
    Rectangle {
        id: card
        objectName: "welcomeQuickLayoutCard"
        Layout.fillWidth: true
        implicitHeight: cardBody.implicitHeight + 40
        radius: 14
        color: Theme.groupBackground
        border.width: 1
        border.color: Theme.separator
        clip: true

        ColumnLayout {
            id: cardBody
            x: 20
            y: 20
            width: card.width - 40
            spacing: 12
            Text {
                Layout.fillWidth: true
                text: practice.model.cardTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 20
                font.weight: Font.Bold
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                Layout.fillWidth: true
                text: practice.model.cardInstruction
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                color: Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            WelcomeQuickLayoutInputSequence {
                Layout.fillWidth: true
                inputs: practice.model.inputs
                isActive: practice.model.isInputActive
                reducesMotion: practice.model.reducesMotion
            }
        }

        // A new step comes in from the side it goes to.
        property string shownStep: practice.model.step
        onShownStepChanged: {
            if (practice.model.reducesMotion) {
                fade.restart()
            } else {
                slide.from = practice.model.navigationDirection === "backward" ? -24 : 24
                slide.restart()
            }
        }
        NumberAnimation { id: slide; target: cardBody; property: "x"; to: 20; duration: 240; easing.type: Easing.OutCubic }
        NumberAnimation { id: fade; target: cardBody; property: "opacity"; from: 0; to: 1; duration: 200 }
    }
}
