import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Dialogs
import Torvane.Settings
import Torvane.Shared

// The diagnostic logs section of the Advanced page: one row whose button exports the last 30
// minutes of the log, redacted, and offers it in the save dialog as a plain-text file.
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
                Accessible.description: qsTr("Saves the last 30 minutes of the log, with names and paths redacted, as a text file.")
                onClicked: if (section.model) section.model.exportLogs()
            }
        }
    }

    FileDialog {
        id: saveDialog
        objectName: "diagnosticLogsSaveDialog"
        fileMode: FileDialog.SaveFile
        title: qsTr("Export Diagnostic Logs")
        nameFilters: [qsTr("Plain text (*.txt)")]
        defaultSuffix: "txt"
        selectedFile: section.model ? "file:///" + section.model.proposedFileName + ".txt" : ""
        onAccepted: section.model.save(selectedFile)
        onRejected: section.model.dialogClosed()
    }

    Connections {
        target: section.model
        ignoreUnknownSignals: true
        function onChanged() {
            if (section.model.isExportingLogs && !saveDialog.visible) saveDialog.open()
            if (section.model.showsAlert && !alert.visible) alert.open()
        }
    }

    Dialog {
        id: alert
        objectName: "diagnosticLogsAlert"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: section.model ? section.model.alertTitle : ""
        standardButtons: Dialog.Ok
        onClosed: if (section.model && section.model.showsAlert) section.model.dismissAlert()
        Label {
            text: section.model ? section.model.alertMessage : ""
            wrapMode: Text.Wrap
            width: Math.min(implicitWidth, 360)
        }
    }
}
