import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// A setting with a stepper: the label, the value text the page worked out, and the minus and plus
// buttons, which report one step each. The page keeps the value within its range.
SettingsRow {
    id: row

    property string title
    property string description
    property string guidePage
    property string valueText
    property bool canDecrement: true
    property bool canIncrement: true

    signal stepped(int direction)

    RowLayout {
        width: parent.width
        spacing: Spacing.extraLarge

        SettingsRowLabel {
            title: row.title
            description: row.description
            guidePage: row.guidePage
        }

        Text {
            objectName: row.objectName + "Value"
            text: row.valueText
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: Theme.primaryText
            Accessible.ignored: true
        }

        Rectangle {
            id: stepper
            objectName: row.objectName + "Stepper"
            implicitWidth: 46
            implicitHeight: 22
            radius: CornerRadius.small
            color: Theme.controlBackground
            border.width: 1
            border.color: Theme.controlBorder

            Row {
                anchors.fill: parent
                Repeater {
                    model: [-1, 1]
                    delegate: Item {
                        id: half
                        required property int modelData
                        readonly property bool isEnabled: modelData < 0 ? row.canDecrement : row.canIncrement
                        objectName: row.objectName + (modelData < 0 ? "Decrement" : "Increment")
                        width: stepper.width / 2
                        height: stepper.height
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: 1
                            radius: CornerRadius.small - 1
                            color: area.pressed ? Theme.quaternaryFill : "transparent"
                        }
                        Text {
                            anchors.centerIn: parent
                            text: half.modelData < 0 ? "\u2212" : "+"
                            font.pixelSize: 14
                            color: half.isEnabled && row.enabled ? Theme.primaryText : Theme.tertiaryText
                        }
                        MouseArea {
                            id: area
                            anchors.fill: parent
                            enabled: half.isEnabled
                            onClicked: row.stepped(half.modelData)
                        }
                    }
                }
            }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.margins: 4
                width: 1
                color: Theme.separator
            }

            // The keyboard: Tab reaches the stepper, the arrow keys step it.
            activeFocusOnTab: true
            Keys.onUpPressed: if (row.canIncrement) row.stepped(1)
            Keys.onRightPressed: if (row.canIncrement) row.stepped(1)
            Keys.onDownPressed: if (row.canDecrement) row.stepped(-1)
            Keys.onLeftPressed: if (row.canDecrement) row.stepped(-1)
            FocusRing {}

            Accessible.role: Accessible.SpinBox
            Accessible.name: row.title
            Accessible.description: row.description
            Accessible.onIncreaseAction: if (row.canIncrement) row.stepped(1)
            Accessible.onDecreaseAction: if (row.canDecrement) row.stepped(-1)
        }
    }
}
