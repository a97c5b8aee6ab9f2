import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The card at the foot of the sidebar that asks the user to recommend the program. Its menu
// shares it, opens the Feedback page or opens a prepared post in the browser.
ColumnLayout {
    id: prompt

    property var model

    spacing: Spacing.medium

    SymbolImage {
        Layout.alignment: Qt.AlignHCenter
        name: "heart.fill"
        pixelSize: 22
        color: Theme.tint("pink")
    }
    Text {
        Layout.fillWidth: true
        text: prompt.model ? prompt.model.sharePromptTitle : ""
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.primaryText
    }
    Text {
        Layout.fillWidth: true
        text: prompt.model ? prompt.model.sharePromptMessage : ""
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 3
        font.pixelSize: 11
        color: Theme.secondaryText
    }

    Item {
        id: shareButton
        objectName: "sharePromptButton"
        Layout.fillWidth: true
        implicitHeight: 28

        Rectangle {
            anchors.fill: parent
            radius: CornerRadius.small
            color: shareArea.pressed ? Qt.darker(Theme.controlBackground, 1.08) : Theme.controlBackground
            border.width: 1
            border.color: Theme.controlBorder
        }
        Row {
            anchors.centerIn: parent
            spacing: Spacing.small
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                name: "square.and.arrow.up"
                pixelSize: 15
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Share")
                font.pixelSize: 13
                color: Theme.primaryText
            }
        }
        MouseArea {
            id: shareArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: shareMenu.popup(shareButton, 0, shareButton.height + 2)
            ToolTip.visible: containsMouse
            ToolTip.delay: 600
            ToolTip.text: qsTr("Share")
        }
        activeFocusOnTab: true
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                shareMenu.popup(shareButton, 0, shareButton.height + 2)
                shareMenu.currentIndex = 0
                event.accepted = true
            }
        }
        FocusRing {}
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: qsTr("Share")
        Accessible.onPressAction: shareMenu.popup(shareButton, 0, shareButton.height + 2)
    }

    SettingsMenu {
        id: shareMenu
        objectName: "sharePromptMenu"

        component ShareItem: SettingsMenuItem {
            property string symbolName
            symbol: symbolName
        }

        ShareItem {
            text: qsTr("Share Torvane")
            symbolName: "square.and.arrow.up"
            onTriggered: prompt.model.shareTorvane()
        }
        ShareItem {
            text: qsTr("Send Feedback")
            symbolName: "paperplane.fill"
            onTriggered: prompt.model.sendFeedback()
        }
        MenuSeparator {}
        ShareItem {
            text: qsTr("Post on X")
            symbolKind: "asset"
            symbolName: "x-logo"
            onTriggered: prompt.model.postOnX()
        }
        ShareItem {
            text: qsTr("Post on Mastodon")
            symbolKind: "asset"
            symbolName: "mastodon-logo"
            onTriggered: prompt.model.postOnMastodon()
        }
    }
}
