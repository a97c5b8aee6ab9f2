import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The diagnostic logs section of the Advanced page: one row whose button exports the last 30
// minutes of the log, redacted, and offers it in the save dialog as a plain-text file, proposed
// as "Torvane Diagnostics.txt" in the Documents folder.
// A failure of the export or of the saving shows the "Export Failed" alert.
SettingsFormSection {
    id: section

    // A DiagnosticLogsSectionModel; the section stays hidden without one.
    property var model: null

    objectName: "diagnosticLogsSection"
    visible: model !== null

    SettingsRow {
        RowLayout {
            width: parent.width
            Text {
                text: qsTr("Diagnostic Logs")
                font.pixelSize: 13
                color: Theme.primaryText
                Layout.fillWidth: true
            }
            SettingsButton {
                objectName: "exportDiagnosticLogs"
                text: qsTr("Export...")
                symbol: "doc.text.magnifyingglass"
                Accessible.description: qsTr("Saves the last 30 minutes of the log, with names and paths redacted, as a text file.")
                onClicked: if (section.model) section.model.exportLogs()
            }
        }
    }

    SaveFileDialog {
        id: saveDialog
        objectName: "diagnosticLogsSaveDialog"
        title: qsTr("Export Diagnostic Logs")
        nameFilters: [qsTr("Plain text (*.txt)")]
        defaultSuffix: "txt"
        fileName: section.model ? section.model.proposedFileName + ".txt" : ""
        onAccepted: (file) => section.model.save(file)
        onRejected: section.model.dialogClosed()
    }

    Connections {
        target: section.model
        ignoreUnknownSignals: true
        function onChanged() {
            if (section.model.isExportingLogs && !saveDialog.visible) saveDialog.open(section.Window.window)
            if (section.model.showsAlert && !alert.visible) alert.open()
        }
    }

    // The alert: the title, the reason and one "OK"; however it closes, the section is idle again.
    SettingsSheet {
        id: alert
        objectName: "diagnosticLogsAlert"
        title: section.model ? section.model.alertTitle : ""
        width: 380
        padding: Spacing.extraExtraExtraLarge
        closePolicy: Popup.CloseOnEscape
        initialFocus: okButton
        onClosed: if (section.model && section.model.showsAlert) section.model.dismissAlert()

        contentItem: ColumnLayout {
            spacing: Spacing.extraLarge
            Accessible.role: Accessible.AlertMessage
            Accessible.name: alertTitle.text

            RowLayout {
                spacing: Spacing.small
                SymbolImage { name: "exclamationmark.triangle.fill"; pixelSize: 18; color: Theme.warning }
                Text {
                    id: alertTitle
                    objectName: "diagnosticLogsAlertTitle"
                    text: alert.title
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                }
            }
            Text {
                objectName: "diagnosticLogsAlertMessage"
                Layout.fillWidth: true
                text: section.model ? section.model.alertMessage : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: Theme.secondaryText
            }
            RowLayout {
                Item { Layout.fillWidth: true }
                SettingsButton {
                    id: okButton
                    objectName: "diagnosticLogsAlertOK"
                    text: qsTr("OK")
                    prominent: true
                    onClicked: alert.close()
                }
            }
        }
    }
}
