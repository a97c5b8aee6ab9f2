import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.AppShortcuts
import Torvane.Settings
import Torvane.Shared

// One row of the Apps list: the app's icon and name with its status line, then its recorder, or,
// for an app in shortcut groups, a button (or menu) to its group. A click anywhere else opens the
// app's detail pane. Every value comes from the rows model's roles.
Item {
    id: row

    required property int index
    required property string rowId
    required property string name
    required property string icon
    required property string statusText
    required property bool isDuplicate
    required property int keyCode
    required property string keyName
    required property string shortcutLayer
    required property bool isConflicting
    required property bool hasRegistrationFailure
    required property bool canRecord
    required property string placeholder
    required property string placeholderTitle
    required property string helpText
    required property string accessibilityName
    required property int membershipCount
    required property string groupButtonAccessibilityLabel
    required property string groupMenuTitle
    required property var groupEntries
    required property bool isAccessibilityHidden
    required property bool showsDivider
    // The app's identifier where another listed app has the same name; else empty.
    required property string detailText

    property var appShortcutModifiers: null

    signal openApp(int row)
    signal openGroup(string groupID)
    signal recorded(int row, int keyCode, string key, int layer)
    signal removeRequested(int row)

    objectName: "appRow_" + name + (isDuplicate ? "_duplicate" : "")
    implicitHeight: 52

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, rowArea.pressed ? 0.1 : 0)
    }

    MouseArea {
        id: rowArea
        anchors.fill: parent
        onClicked: row.openApp(row.index)
    }

    // The keyboard: Tab reaches the row, then its recorder or group button; Return or Space on
    // the row opens the app's detail pane; Up and Down go to the row above or below.
    activeFocusOnTab: true
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            row.openApp(row.index)
            event.accepted = true
        } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
            row.focusNeighbour(event.key === Qt.Key_Up ? -1 : 1)
            event.accepted = true
        }
    }
    function focusNeighbour(step) {
        const view = ListView.view
        const next = index + step
        if (next < 0 || next >= view.count) return
        view.positionViewAtIndex(next, ListView.Contain)
        const neighbour = view.itemAtIndex(next)
        if (neighbour) neighbour.forceActiveFocus(step < 0 ? Qt.BacktabFocusReason : Qt.TabFocusReason)
    }
    onActiveFocusChanged: if (activeFocus) ListView.view.positionViewAtIndex(index, ListView.Contain)
    FocusRing { radiusOfControl: 0; anchors.margins: 1 }
    Accessible.role: Accessible.Button
    Accessible.name: detailText.length > 0 ? name + ", " + detailText : name
    Accessible.description: statusText
    Accessible.onPressAction: row.openApp(row.index)

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Spacing.large
        anchors.rightMargin: Spacing.large
        spacing: 12

        // The label: icon, name and status, one accessibility element.
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Accessible.role: Accessible.StaticText
            Accessible.name: row.detailText.length > 0 ? row.name + ", " + row.detailText : row.name
            Accessible.description: row.statusText
            Accessible.ignored: row.isAccessibilityHidden

            Item {
                implicitWidth: 30
                implicitHeight: 30
                opacity: row.isDuplicate ? 0.55 : 1
                Image {
                    objectName: "appRowIcon"
                    anchors.fill: parent
                    source: row.icon
                    sourceSize: Qt.size(60, 60)
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                }
                Accessible.ignored: true
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    Layout.fillWidth: true
                    text: row.name
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 13
                    color: row.isDuplicate ? Theme.secondaryText : Theme.primaryText
                }
                Text {
                    objectName: "appRowDetail"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: row.detailText
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    font.pixelSize: 11
                    color: Theme.secondaryText
                }
                Text {
                    objectName: "appRowStatus"
                    visible: text.length > 0
                    text: row.statusText
                    font.pixelSize: 11
                    color: Theme.warning
                }
            }
        }

        AppShortcutRecorderControl {
            objectName: "appRowRecorder"
            visible: row.membershipCount === 0
            keyCode: row.keyCode
            keyName: row.keyName
            layeredBaseModifiers: row.appShortcutModifiers
            shortcutLayer: row.shortcutLayer
            placeholder: row.placeholder
            accessibilityName: row.accessibilityName
            accessibilityPlaceholderValue: row.placeholderTitle
            helpText: row.helpText
            isConflicting: row.isConflicting
            hasRegistrationFailure: row.hasRegistrationFailure
            canRecord: row.canRecord
            Accessible.ignored: row.isAccessibilityHidden
            onRecorded: (keyCode, key, layer) => row.recorded(row.index, keyCode, key, layer)
            onResetRequested: row.removeRequested(row.index)
        }

        // One group: a button to it.
        AbstractButton {
            objectName: "appRowGroupButton"
            visible: row.membershipCount === 1
            implicitWidth: groupButtonText.implicitWidth + 24
            implicitHeight: 28
            hoverEnabled: true
            onClicked: if (row.groupEntries.length > 0) row.openGroup(row.groupEntries[0].id)
            background: Rectangle {
                radius: 6
                color: Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, parent.down ? 0.16 : 0.1)
            }
            contentItem: Text {
                id: groupButtonText
                text: qsTr("Go to Shortcut Group")
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 12
                color: Theme.primaryText
            }
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: qsTr("Open Shortcut Group")
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            FocusRing { radiusOfControl: 6 }
            Accessible.role: Accessible.Button
            Accessible.name: row.groupButtonAccessibilityLabel
        }

        // Several groups: a menu of them.
        SettingsButton {
            id: groupMenuButton
            objectName: "appRowGroupMenu"
            visible: row.membershipCount > 1
            text: row.groupMenuTitle
            onClicked: groupMenu.popup(groupMenuButton, 0, groupMenuButton.height + 2)
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: qsTr("Open Shortcut Group")

            SettingsMenu {
                id: groupMenu
                Repeater {
                    model: row.groupEntries
                    delegate: SettingsMenuItem {
                        required property var modelData
                        text: modelData.title
                        onTriggered: row.openGroup(modelData.id)
                        Accessible.name: modelData.accessibilityLabel
                    }
                }
            }
        }

        SymbolImage {
            name: "chevron.right"
            pixelSize: 14
            color: Theme.tertiaryText
        }
    }

    Rectangle {
        visible: row.showsDivider
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Spacing.large + 40
        anchors.rightMargin: Spacing.large
        height: 1
        color: Theme.separator
        Accessible.ignored: true
    }
}
