import QtQuick
import QtQuick.Controls
import Torvane.Settings
import Torvane.Shared

// The message field: plain text that grows with its content from 150 pixels up, never scrolling
// inside itself (the page scrolls instead), with a placeholder while it is empty.
Item {
    id: editor

    property alias text: field.text
    // Read-only while a send is under way is not needed: only the sent text leaves the editor.
    readonly property real minimumHeight: 150

    implicitHeight: Math.max(minimumHeight, Math.ceil(field.contentHeight) + 16)

    TextEdit {
        id: field
        objectName: "feedbackMessageField"
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        selectByMouse: true
        persistentSelection: true
        font.pixelSize: 13
        color: Theme.primaryText
        selectionColor: Theme.selection
        activeFocusOnTab: true
        Accessible.role: Accessible.EditableText
        Accessible.name: qsTr("Feedback message")
        Accessible.description: qsTr("Tell me what happened, what felt confusing, or what you expected instead.")
        // Tab moves on to the next control instead of typing a tab.
        Keys.onTabPressed: (event) => { nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason); event.accepted = true }
        Keys.onBacktabPressed: (event) => { nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason); event.accepted = true }
    }

    Text {
        objectName: "feedbackMessagePlaceholder"
        anchors.fill: field
        visible: field.length === 0
        text: qsTr("Tell me what happened, what felt confusing, or what you expected instead.")
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: Theme.placeholderText
        Accessible.ignored: true
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        radius: 4
        border.width: field.activeFocus ? 2 : 0
        border.color: Theme.accent
    }
}
