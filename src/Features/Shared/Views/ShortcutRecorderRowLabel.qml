import QtQuick
import Torvane.Shared
import QtQuick.Layouts

// The label column beside a shortcut recorder: the title, and under it the warning ("Key
// unavailable", "Shortcut conflict") or else the description. The recorder carries the spoken name.
ColumnLayout {
    property string title
    property string description
    property bool isConflicting: false
    property bool hasRegistrationFailure: false

    spacing: 2
    Layout.fillWidth: true
    Accessible.ignored: true

    Text {
        Layout.fillWidth: true
        text: parent.title
        color: Theme.primaryText
        font.pixelSize: 13
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "shortcutRecorderRowLabelDetail"
        Layout.fillWidth: true
        visible: text.length > 0
        text: parent.hasRegistrationFailure ? qsTr("Key unavailable")
                                            : parent.isConflicting ? qsTr("Shortcut conflict") : parent.description
        color: parent.hasRegistrationFailure || parent.isConflicting ? Theme.warning : Theme.secondaryText
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
