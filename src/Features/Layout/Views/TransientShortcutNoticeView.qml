import QtQuick
import Torvane.Shared
import Torvane.Panels

// The transient notice: a capsule at the bottom of its panel and, round a focused window, a blue
// frame; a new notice replaces the capsule with a fade (and a small scale unless motion is reduced).
// In a panel drawn opaque the frame is only its border, solid, and a new capsule comes at once.
Item {
    id: view

    required property TransientShortcutNoticeViewModel model
    readonly property bool opaque: Window.window !== null && Window.window.drawsOpaque === true

    objectName: "transientNotice"
    readonly property var border: model.focusedWindowBorder
    readonly property color roleColor: model.roleColorName === "green" ? (Theme.isDark ? "#30d158" : "#248a3d")
                                     : model.roleColorName === "orange" ? Theme.tint("orange") : Theme.accentVivid

    Rectangle {
        objectName: "focusedWindowFrame"
        readonly property string panelShape: "border"
        visible: view.border.exists
        x: view.border.exists ? view.border.x : 0
        y: view.border.exists ? view.border.y : 0
        width: view.border.exists ? view.border.width : 0
        height: view.border.exists ? view.border.height : 0
        radius: 16
        color: view.opaque ? "transparent" : Qt.rgba(0.04, 0.52, 1, 0.11)
        border.width: 4
        border.color: Qt.rgba(0.04, 0.52, 1, view.opaque ? 1 : 0.92)
        Accessible.ignored: true
    }
    Item {
        id: capsule
        objectName: "transientNoticeCapsule"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: view.border.exists ? 12 : 0
        width: Math.min(row.implicitWidth + 44, view.model.maximumWidth)
        height: row.implicitHeight + 28

        PanelMaterial {
            anchors.fill: parent
            anchors.margins: 2
            radius: height / 2
            borderColor: Theme.quaternaryFill
            shadowColor: Qt.rgba(0, 0, 0, 0.24)
            shadowRadius: 10
            shadowOffset: 2
        }
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 12
            Item {
                width: 22; height: 22
                anchors.verticalCenter: parent.verticalCenter
                SymbolImage { anchors.centerIn: parent; name: view.model.symbolName; pixelSize: 19; color: view.roleColor }
            }
            Text {
                id: text
                objectName: "transientNoticeText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, view.model.maximumWidth - 22 - 12 - 44)
                textFormat: Text.StyledText
                text: view.model.contentKey.length >= 0 ? view.model.styledText(view.roleColor) : ""
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.primaryText
            }
        }
        // A new notice arrives with a fade and, unless motion is reduced, a small scale.
        Connections {
            target: view.model
            function onContentKeyChanged() {
                if (!view.model.contentAnimates || view.opaque) return
                arrival.restart()
            }
        }
        ParallelAnimation {
            id: arrival
            NumberAnimation { target: capsule; property: "opacity"; from: 0; to: 1; duration: 220; easing.type: Easing.OutCubic }
            NumberAnimation { target: capsule; property: "scale"; from: view.model.reducesMotion ? 1 : 0.92; to: 1; duration: 220; easing.type: Easing.OutBack }
        }
    }
}
