import QtQuick
import QtQuick.Controls
import Torvane.Settings
import Torvane.Shared

// The small info button that opens a page of the web user guide in the browser.
Item {
    id: link

    // A user guide page's raw value ("quickLayout").
    property string page
    // The setting the link explains: a page holds many links, and each is named after its row.
    property string subject

    implicitWidth: symbol.implicitWidth
    implicitHeight: symbol.implicitHeight

    SymbolImage {
        id: symbol
        anchors.centerIn: parent
        name: "info.circle"
        pixelSize: 15
        color: area.containsMouse ? Theme.primaryText : Theme.secondaryText
    }

    MouseArea {
        id: area
        anchors.fill: parent
        anchors.margins: -4
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: SettingsEnvironment.openUserGuide(link.page)
        ToolTip.visible: containsMouse
        ToolTip.delay: 600
        ToolTip.text: qsTr("Open User Guide")
    }

    FocusRing { radiusOfControl: width / 2 }
    activeFocusOnTab: true
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            SettingsEnvironment.openUserGuide(link.page)
            event.accepted = true
        }
    }

    Accessible.role: Accessible.Link
    Accessible.name: subject.length > 0 ? qsTr("Open User Guide for %1").arg(subject) : qsTr("Open User Guide")
    Accessible.onPressAction: SettingsEnvironment.openUserGuide(link.page)
}
