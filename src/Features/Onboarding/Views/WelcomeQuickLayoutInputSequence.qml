import QtQuick
import QtQuick.Layouts

// The inputs of one Quick Layout gesture side by side (or the single "Practice complete" box, at
// most 240 points wide), from the practice page's model.
RowLayout {
    id: sequence

    // Rows of the practice's `inputs`.
    property var inputs: []
    property bool isActive: false
    property bool reducesMotion: false

    spacing: 10
    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Quick Layout gesture")

    // Three boxes made once and shown as the gesture has inputs: a box made again at every change
    // would be taken from the row while the card slides it (and its pulse would start over).
    Repeater {
        model: 3
        delegate: WelcomeQuickLayoutInputBox {
            required property int index
            visible: index < sequence.inputs.length
            input: visible ? sequence.inputs[index] : ({ id: "", title: "", symbol: "", symbolIsAsset: false, state: "upcoming", stateText: "" })
            isActive: sequence.isActive
            reducesMotion: sequence.reducesMotion
            Layout.fillWidth: sequence.inputs.length > 1
            Layout.preferredWidth: sequence.inputs.length > 1 ? 1 : Math.min(240, implicitWidth)
            Layout.maximumWidth: sequence.inputs.length > 1 ? Number.POSITIVE_INFINITY : 240
        }
    }
    Item { visible: sequence.inputs.length === 1; Layout.fillWidth: true }
}
