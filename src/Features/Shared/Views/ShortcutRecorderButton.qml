import QtQuick
import QtQuick.Controls
import Torvane.Shared

// The pill with which every shortcut of the settings window is shown and recorded: the shortcut's
// modifiers and key (or a placeholder), a click to record the next key, a remove button. The
// capture view under it takes the keyboard while it records; the Shift layer rule and every text
// come from the recorder model. It stores nothing: the owner saves a recorded key and hands it back.
FocusScope {
    id: recorder

    // The shortcut shown: -1 and "" for none.
    property int keyCode: -1
    property string keyName: ""
    property string standaloneModifierPrefix: ""
    // {"command", "control", "option", "shift"} of the shared modifiers, or null.
    property var layeredBaseModifiers: null
    // "base" or "second" for a recorder with layers, "" for one without.
    property string shortcutLayer: ""
    property string placeholder
    property string accessibilityName
    property string accessibilityDescription
    property string accessibilityPlaceholderValue: placeholder
    property bool isConflicting: false
    property bool hasRegistrationFailure: false
    // Whether a new key can be recorded; the remove button follows `canReset` alone, so a shortcut
    // can be taken away even where no new one can be given.
    property bool canRecord: true
    property bool canReset: false
    property bool startsRecordingImmediately: false
    property string toolTipText

    readonly property bool isRecording: recorderState.isRecording
    readonly property bool showsInvalidKey: recorderState.showsInvalidKey
    readonly property bool showsInvalidLayer: recorderState.showsInvalidLayer
    readonly property string accessibilityValue: recorderState.accessibilityValue
    readonly property string accessibilityHint: recorderState.accessibilityHint
    readonly property string lastAnnouncement: recorderState.lastAnnouncement

    // A key was recorded on a layer (0 base, 1 second).
    signal recorded(int keyCode, string key, int layer)
    signal resetRequested()

    implicitWidth: pill.implicitWidth
    implicitHeight: pill.implicitHeight

    function beginRecording() {
        if (!recorderState.beginRecording()) return
        capture.begin()
    }

    ShortcutRecorderModel {
        id: recorderState
        keyCode: recorder.keyCode
        keyName: recorder.keyName
        standaloneModifierPrefix: recorder.standaloneModifierPrefix
        layeredBaseModifiers: recorder.layeredBaseModifiers
        shortcutLayer: recorder.shortcutLayer
        placeholder: recorder.placeholder
        accessibilityName: recorder.accessibilityName
        accessibilityDescription: recorder.accessibilityDescription
        accessibilityPlaceholderValue: recorder.accessibilityPlaceholderValue
        isConflicting: recorder.isConflicting
        hasRegistrationFailure: recorder.hasRegistrationFailure
        isEnabled: recorder.enabled && recorder.canRecord
        canReset: recorder.canReset
    }

    onEnabledChanged: if (!enabled) capture.end(true)
    onCanRecordChanged: if (!canRecord) capture.end(true)

    // The automatic start, a tenth of a second after the recorder appears or becomes usable.
    Timer {
        id: automaticStart
        interval: 100
        running: recorder.startsRecordingImmediately && recorderState.isEnabled && recorder.visible
        onTriggered: recorder.beginRecording()
    }

    Rectangle {
        id: pill
        objectName: "shortcutRecorderPill"
        anchors.fill: parent
        implicitWidth: Math.max(80, content.implicitWidth + 20)
        implicitHeight: Math.max(28, content.implicitHeight + 12)
        radius: 10
        clip: true
        readonly property bool isMarked: recorder.isConflicting || recorder.hasRegistrationFailure
        color: recorderState.isRecording ? Qt.rgba(Theme.accentVivid.r, Theme.accentVivid.g, Theme.accentVivid.b, 0.2)
             : isMarked ? Qt.rgba(1, 0.58, 0, Theme.isDark ? 0.18 : 0.12)
             : Theme.quaternaryFill
        border.width: recorderState.isRecording ? 3 : 2
        border.color: recorderState.isRecording ? (recorderState.showsInvalidKey || recorderState.showsInvalidLayer ? Theme.destructive : Theme.accentVivid)
                    : isMarked ? Theme.warning
                    : recorderState.isEnabled ? Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, 0.55)
                    : Theme.controlBorder
        Behavior on color { ColorAnimation { duration: Theme.springDuration; easing.type: Easing.OutCubic } }
        Behavior on border.color { ColorAnimation { duration: Theme.springDuration; easing.type: Easing.OutCubic } }

        MouseArea {
            id: pillArea
            anchors.fill: parent
            hoverEnabled: true
            // Also while no new key can be recorded: the click stays with the pill.
            onClicked: recorder.beginRecording()
        }
        ToolTip.visible: pillArea.containsMouse && recorder.toolTipText.length > 0 && !recorderState.isRecording
        ToolTip.delay: 600
        ToolTip.text: recorder.toolTipText

        Row {
            id: content
            anchors.centerIn: parent
            spacing: 10

            // The modifiers and the key read as one shortcut, with no gap between them.
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 0

                Text {
                    objectName: "shortcutRecorderPrefix"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: text.length > 0
                    text: recorderState.prefixText
                    font.pixelSize: 13
                    color: Theme.secondaryText
                }
                Text {
                    id: mainText
                    objectName: "shortcutRecorderText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: recorderState.mainText
                    font.pixelSize: 13
                    font.bold: !recorderState.showsPrompt
                    color: recorderState.showsInvalidKey || recorderState.showsInvalidLayer ? Theme.destructive
                         : recorderState.isRecording || !recorderState.showsPrompt ? Theme.primaryText
                         : Theme.secondaryText
                }
            }

            SymbolImage {
                id: removeButton
                objectName: "shortcutRecorderRemoveButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: recorderState.showsResetButton
                name: "xmark.circle.fill"
                pixelSize: 15
                color: removeArea.containsMouse ? Theme.primaryText : Theme.secondaryText
                MouseArea {
                    id: removeArea
                    anchors.fill: parent
                    anchors.margins: -3
                    hoverEnabled: true
                    enabled: recorder.enabled
                    onClicked: {
                        recorder.resetRequested()
                        recorderState.announceRemoval()
                    }
                    ToolTip.visible: containsMouse
                    ToolTip.delay: 600
                    ToolTip.text: qsTr("Remove shortcut")
                }
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Remove %1").arg(recorder.accessibilityName)
                Accessible.ignored: !visible
                Accessible.onPressAction: removeArea.clicked(null)
            }
        }
    }

    // The ring of the keyboard focus, outside the pill.
    Rectangle {
        objectName: "focusRing"
        anchors.fill: pill
        anchors.margins: -3
        radius: pill.radius + 3
        color: "transparent"
        border.width: 2
        border.color: Theme.accentVivid
        visible: recorder.activeFocus && !recorderState.isRecording
    }

    // The keyboard: Tab reaches the pill, Space or Return records the next key, Delete or
    // Backspace removes the shortcut.
    activeFocusOnTab: true
    Keys.onPressed: (event) => {
        if (recorderState.isRecording) return
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            recorder.beginRecording()
            event.accepted = true
        } else if ((event.key === Qt.Key_Delete || event.key === Qt.Key_Backspace) && recorderState.showsResetButton) {
            recorder.resetRequested()
            recorderState.announceRemoval()
            event.accepted = true
        }
    }

    ShortcutKeyCaptureView {
        id: capture
        objectName: "shortcutKeyCapture"
        width: 1
        height: 1
        usesLayers: recorderState.usesLayers
        Accessible.ignored: true
        onRecordingChanged: (isRecording) => recorderState.setRecording(isRecording)
        onInvalidKey: recorderState.refuseKey()
        onRefusedLayer: recorderState.refuseLayer()
        onRecorded: (keyCode, key, layer) => {
            recorderState.record(keyCode, key, layer)
            recorder.recorded(keyCode, key, layer)
        }
    }

    // Spoken state changes: screen readers read an alert when its text changes.
    Text {
        width: 0
        height: 0
        opacity: 0
        text: recorderState.lastAnnouncement
        Accessible.role: Accessible.AlertMessage
        Accessible.name: recorderState.lastAnnouncement
    }

    Accessible.role: Accessible.Button
    Accessible.name: accessibilityName
    Accessible.description: recorderState.accessibilityHint
    Accessible.onPressAction: beginRecording()
}
