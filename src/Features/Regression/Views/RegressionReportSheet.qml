import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared
import Torvane.Regression

// The report of a finished run: the outcome, the run's facts, one row per case result with the
// oracle's mismatches, Export Report (which asks where to save the archive) and Done (Return); a
// screen reader meets it as a dialog named after its title. Read by keyboard too: each result
// takes the focus in turn (Tab) and is scrolled into view, and Page Up, Page Down, Home and End
// scroll the results.
SettingsSheet {
    id: sheet

    required property RegressionSettingsModel model
    required property var tintOf
    signal exportRequested()

    readonly property var report: model.report

    title: qsTr("Regression Report")

    // Scrolls the results so that `target` (an item inside them) is fully in view.
    function reveal(target) {
        const flickable = results.contentItem
        const top = target.mapToItem(flickable.contentItem, 0, 0).y
        const bottom = top + target.height
        if (top < flickable.contentY) flickable.contentY = Math.max(0, top - Spacing.medium)
        else if (bottom > flickable.contentY + flickable.height)
            flickable.contentY = Math.min(bottom + Spacing.medium - flickable.height, flickable.contentHeight - flickable.height)
    }
    // Page Up and Down by most of a page, Home and End to either end.
    function scrollBy(key) {
        const flickable = results.contentItem
        const last = Math.max(0, flickable.contentHeight - flickable.height)
        const page = flickable.height * 0.9
        switch (key) {
        case Qt.Key_PageDown: flickable.contentY = Math.min(last, flickable.contentY + page); return true
        case Qt.Key_PageUp: flickable.contentY = Math.max(0, flickable.contentY - page); return true
        case Qt.Key_End: flickable.contentY = last; return true
        case Qt.Key_Home: flickable.contentY = 0; return true
        }
        return false
    }

    y: Math.round((parent.height - height) / 2)
    width: Math.min(680, parent.width - 40)
    height: Math.min(560, parent.height - 40)
    padding: 0
    closePolicy: Popup.CloseOnEscape
    initialFocus: doneButton
    onClosed: model.dismissReport()

    background: Rectangle {
        radius: CornerRadius.large
        color: Theme.windowBackground
        border.width: 1
        border.color: Theme.separator
    }

    contentItem: ColumnLayout {
        spacing: 0
        // Keys no control of the sheet takes scroll the results; "Done" is the default action:
        // Return that no control takes closes the sheet.
        Keys.onPressed: (event) => { event.accepted = sheet.scrollBy(event.key) }
        Keys.onReturnPressed: sheet.close()
        Keys.onEnterPressed: sheet.close()
        RowLayout {
            Layout.margins: Spacing.extraLarge
            spacing: Spacing.small
            SettingsButton {
                objectName: "exportReportButton"
                text: qsTr("Export Report")
                symbol: "square.and.arrow.down"
                onClicked: sheet.exportRequested()
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: sheet.title
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            SettingsButton {
                id: doneButton
                objectName: "reportDoneButton"
                text: qsTr("Done")
                symbol: "checkmark"
                prominent: true
                onClicked: sheet.close()
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        SettingsForm {
            id: results
            objectName: "reportResults"
            Layout.fillWidth: true
            Layout.fillHeight: true

            SettingsFormSection {
                objectName: "reportSummarySection"
                Layout.topMargin: Spacing.extraLarge
                SettingsRow {
                    RowLayout {
                        width: parent.width
                        spacing: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: (sheet.report.headline || "") + ". " + (sheet.report.detail || "")
                        SymbolImage {
                            Layout.preferredWidth: 44
                            Layout.maximumWidth: 44
                            Layout.preferredHeight: 50
                            name: sheet.report.symbol || ""
                            pixelSize: 36
                            color: sheet.tintOf(sheet.report.tint || "")
                            Accessible.ignored: true
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                objectName: "reportHeadline"
                                Layout.fillWidth: true
                                text: sheet.report.headline || ""
                                font.pixelSize: 17
                                font.weight: Font.Bold
                                color: Theme.primaryText
                            }
                            Text {
                                objectName: "reportDetail"
                                Layout.fillWidth: true
                                text: sheet.report.detail || ""
                                font.pixelSize: 13
                                color: Theme.secondaryText
                            }
                        }
                    }
                }
            }
            SettingsFormSection {
                objectName: "reportFactsSection"
                Repeater {
                    model: [
                        { title: qsTr("Run ID"), value: sheet.report.id || "", monospaced: true },
                        { title: qsTr("Cases"), value: sheet.report.caseCount || "", monospaced: false },
                        { title: qsTr("Duration"), value: sheet.report.duration || "", monospaced: false }
                    ]
                    SettingsRow {
                        id: fact
                        required property var modelData
                        RowLayout {
                            width: parent.width
                            Text { Layout.fillWidth: true; text: fact.modelData.title; font.pixelSize: 13; color: Theme.primaryText }
                            TextEdit {
                                text: fact.modelData.value
                                readOnly: true
                                selectByMouse: true
                                activeFocusOnPress: false
                                font.family: fact.modelData.monospaced ? "monospace" : Qt.application.font.family
                                font.pixelSize: 13
                                color: Theme.secondaryText
                                selectionColor: Theme.selection
                                Accessible.role: Accessible.StaticText
                                Accessible.name: fact.modelData.title + ", " + text
                            }
                        }
                    }
                }
            }
            SettingsFormSection {
                objectName: "reportResultsSection"
                visible: (sheet.report.results || []).length > 0
                Repeater {
                    model: sheet.report.results || []
                    SettingsRow {
                        id: result
                        required property var modelData
                        objectName: "reportResult-" + modelData.caseID
                        activeFocusOnTab: true
                        onActiveFocusChanged: if (activeFocus) sheet.reveal(result)
                        Accessible.role: Accessible.ListItem
                        Accessible.name: (result.modelData.passed ? qsTr("Passed") : qsTr("Failed")) + ", " + result.modelData.title
                        Accessible.description: result.modelData.message + ". " + result.modelData.duration
                        Accessible.focusable: true
                        // On the row itself: its content lies in an inner box.
                        FocusRing { parent: result; control: result; radiusOfControl: CornerRadius.small }
                        RowLayout {
                            width: parent.width
                            spacing: Spacing.small
                            SymbolImage {
                                Layout.preferredWidth: 20
                                Layout.alignment: Qt.AlignTop
                                name: result.modelData.passed ? "checkmark.circle.fill" : "xmark.circle.fill"
                                pixelSize: 15
                                color: result.modelData.passed ? Theme.success : Theme.destructive
                                Accessible.ignored: true
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                // A long title wraps, and past three lines ends in an ellipsis, so the
                                // message and the duration keep their place.
                                Text {
                                    objectName: "resultTitle"
                                    Layout.fillWidth: true
                                    text: result.modelData.title
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 3
                                    elide: Text.ElideRight
                                    font.pixelSize: 13
                                    color: Theme.primaryText
                                }
                                RegressionSelectableText {
                                    objectName: "resultMessage"
                                    Layout.fillWidth: true
                                    text: result.modelData.message
                                }
                                Repeater {
                                    model: result.modelData.mismatches
                                    ColumnLayout {
                                        id: mismatch
                                        required property var modelData
                                        objectName: "resultMismatch"
                                        Layout.fillWidth: true
                                        spacing: 0
                                        Repeater {
                                            model: [mismatch.modelData.field, mismatch.modelData.expected, mismatch.modelData.actual]
                                            RegressionSelectableText {
                                                required property string modelData
                                                required property int index
                                                Layout.fillWidth: true
                                                text: modelData
                                                monospaced: index === 0
                                            }
                                        }
                                    }
                                }
                            }
                            Text {
                                objectName: "resultDuration"
                                Layout.alignment: Qt.AlignTop
                                text: result.modelData.duration
                                font.pixelSize: 11
                                color: Theme.secondaryText
                            }
                        }
                    }
                }
            }
            Item { Layout.preferredHeight: Spacing.extraLarge }
        }
    }
}
