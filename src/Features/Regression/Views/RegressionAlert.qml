import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// An alert of the regression pages: its title, the message and one "OK". However it closes,
// `dismissed` tells the model, which forgets the message, and the focus goes back to the control
// that had it when the alert opened, else to the fallback. Its `title` names the dialog.
SettingsSheet {
    id: alert

    property string message
    signal dismissed()

    width: 380
    padding: Spacing.extraExtraExtraLarge
    closePolicy: Popup.CloseOnEscape
    initialFocus: okButton
    onClosed: dismissed()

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
