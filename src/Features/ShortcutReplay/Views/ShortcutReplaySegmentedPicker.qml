import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// A segmented picker: one segment per title, the chosen one raised. Tab reaches it, the arrow keys
// choose the segment beside.
Rectangle {
    id: picker

    property string title
    property var titles: []
    property int selection: 0

    signal chosen(int index)

    implicitHeight: 26
    radius: CornerRadius.small + 1
    color: Theme.quaternaryFill
    border.width: 1
    border.color: Theme.separator

    RowLayout {
        anchors.fill: parent
        anchors.margins: 2
        spacing: 2
        Repeater {
            model: picker.titles
            delegate: Rectangle {
                id: segment
                required property int index
                required property string modelData
                objectName: picker.objectName + "Segment" + index
                readonly property bool isSelected: index === picker.selection
                Layout.fillWidth: true
                Layout.fillHeight: true
                radius: CornerRadius.small
                color: isSelected ? Theme.controlBackground : "transparent"
                border.width: isSelected ? 1 : 0
                border.color: Theme.controlBorder
                Text {
                    anchors.centerIn: parent
                    text: segment.modelData
                    font.pixelSize: 12
                    font.weight: segment.isSelected ? Font.DemiBold : Font.Normal
                    color: Theme.primaryText
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: picker.chosen(segment.index)
                }
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData
                Accessible.selected: isSelected
                Accessible.onPressAction: picker.chosen(index)
            }
        }
    }
    activeFocusOnTab: true
    Keys.onLeftPressed: if (selection > 0) chosen(selection - 1)
    Keys.onRightPressed: if (selection < titles.length - 1) chosen(selection + 1)
    FocusRing { radiusOfControl: CornerRadius.small }

    Accessible.role: Accessible.PageTabList
    Accessible.name: title
}
