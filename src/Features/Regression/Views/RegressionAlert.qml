import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// An alert of the regression pages: its title, the message and one "OK". However it closes,
// `dismissed` tells the model, which forgets the message, and the focus goes back to the control
// that had it when the alert opened (its opener sets it), else to the fallback.
Popup {
    id: alert

    property string title
    property string message
    property Item returnFocus: null
    property Item fallbackFocus: null
    signal dismissed()

    parent: Overlay.overlay
    x: Math.round((parent.width - width) / 2)
    y: Math.round((parent.height - height) / 3)
    width: 380
    modal: true
    focus: true
    padding: Spacing.extraExtraExtraLarge
    closePolicy: Popup.CloseOnEscape
    onClosed: {
        dismissed()
        const back = returnFocus !== null && returnFocus.visible && returnFocus.enabled ? returnFocus : fallbackFocus
        returnFocus = null
        if (back !== null) back.forceActiveFocus(Qt.TabFocusReason)
    }
    onOpened: okButton.forceActiveFocus(Qt.TabFocusReason)

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, Theme.isDark ? 0.45 : 0.22) }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: alert.visible
        onActivated: alert.close()
    }

    background: Rectangle {
        radius: CornerRadius.large
        color: Theme.groupBackground
        border.width: 1
        border.color: Theme.separator
    }

    contentItem: ColumnLayout {
        spacing: Spacing.extraLarge
        Accessible.role: Accessible.AlertMessage
        Accessible.name: alert.title

        RowLayout {
            spacing: Spacing.small
            SymbolImage { name: "exclamationmark.triangle.fill"; pixelSize: 18; color: Theme.warning }
            Text {
                objectName: "regressionAlertTitle"
                text: alert.title
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.primaryText
            }
        }
        Text {
            objectName: "regressionAlertMessage"
            Layout.fillWidth: true
            text: alert.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: Theme.secondaryText
        }
        RowLayout {
            Item { Layout.fillWidth: true }
            SettingsButton {
                id: okButton
                objectName: "regressionAlertOK"
                text: qsTr("OK")
                prominent: true
                onClicked: alert.close()
            }
        }
    }
}
