import QtQuick
import Torvane.Shared
import QtQuick.Controls

// The pill that shows a shortcut's key (or a placeholder) and records a new one: a click starts
// recording, the next key that can carry a shortcut is reported through `recorded`, Escape or a
// click elsewhere ends recording. It stores nothing: the owner saves the key and hands it back in.
FocusScope {
    id: recorder

    // The key's label, or "" when none is assigned.
    property string keyLabel
    property string placeholder
    property string accessibilityName
    property string accessibilityPlaceholderValue: placeholder
    property bool isConflicting: false
    property bool hasRegistrationFailure: false
    // Whether the remove button is offered while a key is shown.
    property bool canReset: false
    property string toolTipText

    property bool isRecording: false
    property bool showsInvalidKey: false

    signal recorded(int keyCode, string key)
    signal resetRequested()

    implicitWidth: pill.implicitWidth
    implicitHeight: pill.implicitHeight

    function beginRecording() {
        if (!enabled) return
        isRecording = true
        showsInvalidKey = false
        keyCatcher.forceActiveFocus()
    }

    function endRecording() {
        isRecording = false
        showsInvalidKey = false
    }

    onEnabledChanged: if (!enabled) endRecording()

    Rectangle {
        id: pill
        objectName: "shortcutRecorderPill"
        anchors.fill: parent
        implicitWidth: Math.max(80, content.implicitWidth + 20)
        implicitHeight: content.implicitHeight + 12
        radius: 10
        clip: true
        color: recorder.isRecording ? Qt.rgba(Theme.accentVivid.r, Theme.accentVivid.g, Theme.accentVivid.b, 0.2)
             : (recorder.isConflicting || recorder.hasRegistrationFailure) ? Qt.rgba(1, 0.58, 0, 0.12)
             : Theme.quaternaryFill
        border.width: recorder.isRecording ? 3 : 2
        border.color: recorder.isRecording ? (recorder.showsInvalidKey ? Theme.destructive : Theme.accentVivid)
                    : (recorder.isConflicting || recorder.hasRegistrationFailure) ? Theme.warning
                    : recorder.enabled ? Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, 0.55)
                    : Theme.controlBorder
        Behavior on color { ColorAnimation { duration: Theme.springDuration; easing.type: Easing.OutCubic } }
        Behavior on border.color { ColorAnimation { duration: Theme.springDuration; easing.type: Easing.OutCubic } }

        Row {
            id: content
            anchors.centerIn: parent
            spacing: 10

            Text {
                id: mainText
                objectName: "shortcutRecorderText"
                anchors.verticalCenter: parent.verticalCenter
                text: recorder.isRecording ? (recorder.showsInvalidKey ? qsTr("Unsupported key") : qsTr("Press any key"))
                      : recorder.keyLabel.length > 0 ? recorder.keyLabel : recorder.placeholder
                font.pixelSize: 13
                font.bold: !recorder.isRecording && recorder.keyLabel.length > 0
                color: recorder.showsInvalidKey ? Theme.destructive
                     : recorder.isRecording || recorder.keyLabel.length > 0 ? Theme.primaryText
                     : Theme.secondaryText
            }

            SymbolImage {
                objectName: "shortcutRecorderRemoveButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: recorder.canReset && recorder.keyLabel.length > 0 && !recorder.isRecording
                name: "xmark.circle.fill"
                pixelSize: 15
                color: removeArea.containsMouse ? Theme.primaryText : Theme.secondaryText
                MouseArea {
                    id: removeArea
                    anchors.fill: parent
                    anchors.margins: -3
                    hoverEnabled: true
                    onClicked: recorder.resetRequested()
                    ToolTip.visible: containsMouse
                    ToolTip.delay: 600
                    ToolTip.text: qsTr("Remove shortcut")
                }
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Remove %1").arg(recorder.accessibilityName)
                Accessible.ignored: !visible
            }
        }

        MouseArea {
            anchors.fill: parent
            z: -1
            hoverEnabled: true
            onClicked: recorder.beginRecording()
            ToolTip.visible: containsMouse && recorder.toolTipText.length > 0 && !recorder.isRecording
            ToolTip.delay: 600
            ToolTip.text: recorder.toolTipText
        }
    }

    Item {
        id: keyCatcher
        objectName: "shortcutRecorderKeyCatcher"
        focus: recorder.isRecording
        onActiveFocusChanged: if (!activeFocus) recorder.endRecording()
        Keys.onPressed: (event) => {
            if (!recorder.isRecording) return
            event.accepted = true
            const result = ShortcutKeyCapture.capture(event.key)
            if (result.outcome === "cancelled") {
                recorder.endRecording()
            } else if (result.outcome === "invalidKey") {
                if (event.key !== Qt.Key_Shift && event.key !== Qt.Key_Control && event.key !== Qt.Key_Alt
                        && event.key !== Qt.Key_Meta)
                    recorder.showsInvalidKey = true
            } else {
                recorder.endRecording()
                recorder.recorded(result.keyCode, result.key)
            }
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: accessibilityName
    Accessible.description: isRecording ? qsTr("Press a key to record it. Press Escape to cancel.")
                          : !enabled ? ""
                          : hasRegistrationFailure ? qsTr("This key is unavailable to Torvane. Press to record a replacement.")
                          : isConflicting ? qsTr("This shortcut conflicts with another shortcut. Press to record a replacement.")
                          : keyLabel.length > 0 ? qsTr("Press to record a replacement shortcut.")
                          : qsTr("Press to record a shortcut.")
    Accessible.onPressAction: beginRecording()
}
