import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The buttons under the pages, on a translucent bar pinned to the window's bottom edge: Back where
// the page has one before it, then at the trailing edge the secondary action when there is one and
// the primary action, the default one, dimmed and inert while it cannot be used. Plain buttons
// (the settings buttons' look without the controls' modules): the bar is on the first page.
Rectangle {
    id: bar

    // A WelcomeOnboardingModel.
    required property var model

    // Gives the keyboard to the primary action, as a Tab to it would (its focus ring shows).
    function focusPrimary() {
        primaryButton.forceActiveFocus(Qt.TabFocusReason)
    }

    implicitHeight: row.implicitHeight + 2 * 12
    color: Qt.rgba(Theme.windowBackground.r, Theme.windowBackground.g, Theme.windowBackground.b, 0.82)

    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: Theme.separator
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 12

        SettingsPlainButton {
            objectName: "welcomeBackButton"
            visible: bar.model.bottomBar.showsBack
            text: qsTr("Back")
            implicitHeight: 32
            onClicked: bar.model.back()
        }
        Item { Layout.fillWidth: true }
        SettingsPlainButton {
            objectName: "welcomeSecondaryButton"
            visible: bar.model.bottomBar.secondaryTitle !== ""
            text: bar.model.bottomBar.secondaryTitle
            implicitHeight: 32
            onClicked: bar.model.secondary()
        }
        SettingsPlainButton {
            id: primaryButton
            objectName: "welcomePrimaryButton"
            prominent: true
            enabled: bar.model.bottomBar.isPrimaryEnabled
            text: bar.model.bottomBar.primaryTitle
            implicitHeight: 32
            onClicked: bar.model.primary()
        }
    }
}
