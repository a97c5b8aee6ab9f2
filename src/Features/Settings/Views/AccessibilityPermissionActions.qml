import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The Accessibility permission buttons: they only report which one was pressed. "Check Again" is
// there only when the caller has a check. A row when it fits, else a column.
Item {
    id: actions

    property bool hasCheckAction: false

    signal requestAction()
    signal openAction()
    signal checkAction()

    readonly property bool fitsInRow: width >= requestButton.implicitWidth + openButton.implicitWidth
                                      + (hasCheckAction ? checkButton.implicitWidth + Spacing.small : 0) + Spacing.small
    implicitHeight: grid.implicitHeight
    implicitWidth: grid.implicitWidth

    GridLayout {
        id: grid
        width: parent.width
        columns: actions.fitsInRow ? 3 : 1
        columnSpacing: Spacing.small
        rowSpacing: Spacing.small
        SettingsButton {
            id: requestButton
            objectName: "allowAccessibilityButton"
            text: qsTr("Allow Accessibility Access")
            onClicked: actions.requestAction()
        }
        SettingsButton {
            id: openButton
            objectName: "openPrivacyButton"
            text: qsTr("Open Desktop Settings")
            onClicked: actions.openAction()
        }
        SettingsButton {
            id: checkButton
            objectName: "checkAgainButton"
            visible: actions.hasCheckAction
            text: qsTr("Check Again")
            onClicked: actions.checkAction()
        }
    }
}
