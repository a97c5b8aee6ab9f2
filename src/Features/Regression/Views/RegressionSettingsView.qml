import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared
import Torvane.Regression

// The Regression page: the harness's state, the catalog by category with a Run button per
// category and a link to each case's detail page, Run All Cases (Stop Regression while a run is
// going on) and the command lines that run the same tests from a terminal. A run started here or
// on a detail page ends in the report sheet; a refused start shows "Could Not Start Regression".
Item {
    id: page

    required property RegressionSettingsModel model
    // The case whose detail page is pushed, or "".
    property string openedCaseID: ""
    // The case whose link opened the last detail page: Back gives that link the focus again.
    property string lastOpenedCaseID: ""
    // The control with the keyboard focus, which a sheet or an alert gives back when it closes.
    readonly property Item focusedItem: Window.activeFocusItem

    function tint(name) {
        switch (name) {
        case "accent": return Theme.accentVivid
        case "green": return Theme.success
        case "orange": return Theme.warning
        case "red": return Theme.destructive
        }
        return Theme.secondaryText
    }
    function openCase(caseID) {
        model.openCase(caseID)
        lastOpenedCaseID = caseID
        openedCaseID = caseID
    }
    // Back to the list, as it was left: scrolled where it was, the case's link focused.
    function closeCase() {
        openedCaseID = ""
        const link = findItem(list, "caseLink-" + lastOpenedCaseID)
        if (link !== null) link.forceActiveFocus(Qt.TabFocusReason)
        else runButton.forceActiveFocus(Qt.TabFocusReason)
    }
    function findItem(from, name) {
        if (from.objectName === name) return from
        for (let i = 0; i < from.children.length; ++i) {
            const found = findItem(from.children[i], name)
            if (found !== null) return found
        }
        return null
    }
    // The control a closed alert or sheet gives the focus to when the one that had it is gone.
    function defaultFocus() {
        return detail.item !== null ? detail.item.defaultFocus : runButton
    }

    // The list stays while a case's detail page covers it, so that Back finds it as it was.
    Item {
        id: listPage
        anchors.fill: parent
        visible: page.openedCaseID === ""
        SettingsForm {
            id: list
            objectName: "regressionList"
            anchors.fill: parent

            RowLayout {
                Layout.leftMargin: Spacing.extraExtraLarge
                Layout.rightMargin: Spacing.extraExtraLarge
                Layout.topMargin: Spacing.extraExtraLarge
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Regression")
                    font.pixelSize: 20
                    font.weight: Font.Bold
                    color: Theme.primaryText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                SettingsButton {
                    id: runButton
                    objectName: page.model.isRunning ? "stopRegressionButton" : "runAllButton"
                    text: page.model.isRunning ? qsTr("Stop Regression") : qsTr("Run All Cases")
                    symbol: page.model.isRunning ? "stop.fill" : "play.fill"
                    prominent: true
                    destructive: page.model.isRunning
                    ToolTip.visible: page.model.isRunning && hovered
                    ToolTip.text: qsTr("Stop Regression")
                    onClicked: page.model.isRunning ? page.model.stop() : page.model.runAll()
                }
            }

            SettingsFormSection {
                objectName: "regressionSummarySection"
                SettingsRow {
                    RowLayout {
                        width: parent.width
                        spacing: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: page.model.summary.title + ". " + page.model.summary.subtitle
                        SymbolImage {
                            id: summarySymbol
                            objectName: "summarySymbol"
                            Layout.preferredWidth: 36
                            Layout.maximumWidth: 36
                            Layout.preferredHeight: 42
                            name: page.model.summary.symbol
                            pixelSize: 25
                            color: page.model.summary.isRunning ? Theme.accentVivid : Theme.secondaryText
                            Accessible.ignored: true
                            // While a case runs the symbol turns, unless the desktop asks for less motion.
                            RotationAnimator on rotation {
                                running: page.model.summary.isRunning && !Theme.reducesMotion
                                from: 0
                                to: 360
                                duration: 1600
                                loops: Animation.Infinite
                                onRunningChanged: if (!running) summarySymbol.rotation = 0
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            Text {
                                objectName: "summaryTitle"
                                Layout.fillWidth: true
                                text: page.model.summary.title
                                wrapMode: Text.Wrap
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                                color: Theme.primaryText
                            }
                            Text {
                                objectName: "summarySubtitle"
                                Layout.fillWidth: true
                                text: page.model.summary.subtitle
                                wrapMode: Text.Wrap
                                font.pixelSize: 11
                                color: Theme.secondaryText
                            }
                        }
                    }
                }
            }

            Repeater {
                model: page.model.categories
                ColumnLayout {
                    id: category
                    required property var modelData
                    objectName: "category-" + modelData.id
                    Layout.fillWidth: true
                    spacing: Spacing.extraSmall

                    RowLayout {
                        Layout.leftMargin: Spacing.extraExtraLarge + Spacing.medium
                        Layout.rightMargin: Spacing.extraExtraLarge
                        spacing: Spacing.small
                        SymbolImage { name: category.modelData.symbol; pixelSize: 14; color: Theme.primaryText }
                        Text {
                            Layout.fillWidth: true
                            text: category.modelData.title
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: Theme.primaryText
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        SettingsButton {
                            objectName: "runCategoryButton"
                            text: qsTr("Run")
                            symbol: "play.fill"
                            enabled: !page.model.isRunning
                            Accessible.name: category.modelData.title
                            Accessible.description: qsTr("Run")
                            onClicked: page.model.runCategory(category.modelData.id)
                        }
                    }
                    SettingsFormSection {
                        Repeater {
                            model: category.modelData.cases
                            SettingsRow {
                                id: caseRow
                                required property var modelData
                                AbstractButton {
                                    objectName: "caseLink-" + caseRow.modelData.id
                                    width: parent.width
                                    implicitHeight: 24
                                    text: caseRow.modelData.title
                                    onClicked: page.openCase(caseRow.modelData.id)
                                    Keys.onReturnPressed: clicked()
                                    Keys.onEnterPressed: clicked()
                                    FocusRing { radiusOfControl: CornerRadius.small }
                                    contentItem: RowLayout {
                                        Text {
                                            Layout.fillWidth: true
                                            text: caseRow.modelData.title
                                            elide: Text.ElideRight
                                            font.pixelSize: 13
                                            color: Theme.primaryText
                                        }
                                        SymbolImage { name: "chevron.right"; pixelSize: 12; color: Theme.secondaryText }
                                    }
                                    background: Item {}
                                    Accessible.role: Accessible.Link
                                    Accessible.name: text
                                }
                            }
                        }
                    }
                }
            }

            SettingsFormSection {
                objectName: "automationSection"
                header: qsTr("Automation")
                SettingsRow {
                    RowLayout {
                        width: parent.width
                        Text {
                            Layout.fillWidth: true
                            text: qsTr("Run from Terminal")
                            font.pixelSize: 13
                            color: Theme.primaryText
                        }
                        ColumnLayout {
                            spacing: 4
                            Repeater {
                                model: page.model.terminalLines
                                TextEdit {
                                    required property string modelData
                                    objectName: "terminalLine"
                                    Layout.alignment: Qt.AlignRight
                                    text: modelData
                                    readOnly: true
                                    selectByMouse: true
                                    activeFocusOnPress: false
                                    font.family: "monospace"
                                    font.pixelSize: 12
                                    color: Theme.primaryText
                                    selectionColor: Theme.selection
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                        }
                    }
                }
            }
            Item { Layout.preferredHeight: Spacing.extraExtraLarge }
        }
    }

    Loader {
        id: detail
        anchors.fill: parent
        active: page.openedCaseID !== ""
        sourceComponent: RegressionCaseDetailView {
            objectName: "regressionCaseDetail"
            model: page.model
            tintOf: page.tint
            onBack: page.closeCase()
        }
        // A keyboard user lands on the page just opened.
        onLoaded: item.defaultFocus.forceActiveFocus(Qt.TabFocusReason)
    }

    RegressionReportSheet {
        id: sheet
        objectName: "regressionReportSheet"
        model: page.model
        tintOf: page.tint
        onExportRequested: {
            if (page.model.exportReport()) {
                saveDialog.fileName = page.model.proposedFileName()
                saveDialog.open(page.Window.window)
            }
        }
    }

    SaveFileDialog {
        id: saveDialog
        objectName: "regressionReportSaveDialog"
        title: qsTr("Export Report")
        nameFilters: [qsTr("JSON (*.json)")]
        defaultSuffix: "json"
        onAccepted: (file) => page.model.saveReport(file)
    }

    RegressionAlert {
        id: runAlert
        objectName: "regressionRunAlert"
        title: qsTr("Could Not Start Regression")
        message: page.model.runErrorMessage
        onDismissed: page.model.dismissRunError()
    }
    RegressionAlert {
        id: exportAlert
        objectName: "regressionExportAlert"
        title: qsTr("Could Not Export Report")
        message: page.model.exportErrorMessage
        onDismissed: page.model.dismissExportError()
    }

    Connections {
        target: page.model
        function onAlertsChanged() {
            if (page.model.showsRunError && !runAlert.visible) page.present(runAlert)
            if (page.model.showsExportError && !exportAlert.visible) page.present(exportAlert)
        }
        function onReportChanged() {
            if (page.model.showsReport && !sheet.visible) page.present(sheet)
            if (!page.model.showsReport && sheet.visible) sheet.close()
        }
    }
    // Opens a sheet or an alert, which gives the focus back to the control that has it now.
    function present(popup) {
        popup.fallbackFocus = page.defaultFocus()
        popup.open()
    }
    Component.onCompleted: if (model.showsReport) present(sheet)
}
