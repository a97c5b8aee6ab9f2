import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// A practice's steps as a row of tiles: done steps carry a green check mark, the current one a
// filled dot, later ones an empty circle. A done tile may take the user back to its step, with the
// pointer or as a Tab stop with Space or Return; the current and later tiles are never stops.
RowLayout {
    id: progress

    property var titles: []
    // The current step; the number of titles (or more) when every step is done.
    property int currentIndex: 0
    property bool allowsCompletedSelection: false
    property bool reducesMotion: false
    // A WelcomeOnboardingModel for the tiles' surface, when the welcome draws them.
    property var surfaceModel: null
    // Tiles are named this prefix and their index.
    property string tileObjectNamePrefix: "welcomePracticeTile_"

    signal selectCompleted(int index)

    spacing: 10
    Accessible.role: Accessible.Grouping

    Repeater {
        model: progress.titles
        delegate: WelcomeOnboardingSurface {
            id: tile
            required property int index
            required property string modelData
            readonly property bool isDone: index < progress.currentIndex
            readonly property bool isCurrent: index === progress.currentIndex && !isDone
            readonly property bool canSelect: isDone && progress.allowsCompletedSelection

            objectName: progress.tileObjectNamePrefix + index
            model: progress.surfaceModel
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            implicitHeight: tileRow.implicitHeight + 24
            cornerRadius: CornerRadius.large
            border.width: 1
            border.color: canSelect && hover.containsMouse
                          ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.65)
                          : Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, 0.06)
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
                id: tileRow
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 24)
                spacing: 8
                SymbolImage {
                    name: tile.isDone ? "checkmark.circle.fill" : tile.isCurrent ? "circle.inset.filled" : "circle"
                    pixelSize: 15
                    semibold: true
                    color: tile.isDone ? Theme.success : tile.isCurrent ? Theme.accent : Theme.secondaryText
                }
                Text {
                    Layout.fillWidth: true
                    text: tile.modelData
                    textFormat: Text.PlainText
                    font.pixelSize: WelcomeOnboardingFont.caption.pixelSize
                    font.weight: tile.isDone || tile.isCurrent ? Font.DemiBold : Font.Medium
                    color: tile.isDone || tile.isCurrent ? Theme.primaryText : Theme.secondaryText
                    elide: Text.ElideRight
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Math.round(WelcomeOnboardingFont.caption.pixelSize * 0.78)
                    Accessible.ignored: true
                }
            }
            // Only a tile that can be chosen takes the pointer.
            MouseArea {
                id: hover
                anchors.fill: parent
                visible: tile.canSelect
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: progress.selectCompleted(tile.index)
            }
            Keys.onPressed: (event) => {
                if (tile.canSelect && (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) {
                    progress.selectCompleted(tile.index)
                    event.accepted = true
                }
            }
            FocusRing { radiusOfControl: tile.radius }
            Accessible.role: tile.canSelect ? Accessible.Button : Accessible.StaticText
            Accessible.name: tile.modelData
            Accessible.description: tile.isDone ? qsTr("Completed") : tile.isCurrent ? qsTr("Current step") : qsTr("Up next")
            Accessible.onPressAction: if (tile.canSelect) progress.selectCompleted(tile.index)
        }
    }
}
