import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared
import Torvane.Regression

// One regression case, top to bottom: what it is about, how the fixture apps and settings are
// prepared, the replay steps, the expected window state with its diagrams, and the raw script.
// "Show in File Manager" reveals the case file; "Run" runs this case alone (disabled while any
// run is going on).
SettingsForm {
    id: detail

    required property RegressionSettingsModel model
    required property var tintOf
    signal back()

    readonly property var values: model.detail
    // The control a keyboard user lands on when the page opens.
    readonly property Item defaultFocus: backButton

    RowLayout {
        Layout.leftMargin: Spacing.extraExtraLarge
        Layout.rightMargin: Spacing.extraExtraLarge
        Layout.topMargin: Spacing.extraExtraLarge
        spacing: Spacing.small
        SettingsButton {
            id: backButton
            objectName: "backButton"
            text: qsTr("Regression")
            symbol: "chevron.left"
            Accessible.name: qsTr("Back to Regression")
            onClicked: detail.back()
        }
        Item { Layout.fillWidth: true }
        SettingsButton {
            objectName: "showInFileManagerButton"
            text: qsTr("Show in File Manager")
            symbol: "folder"
            onClicked: detail.model.revealCase(detail.values.id)
        }
        SettingsButton {
            objectName: "runCaseButton"
            text: qsTr("Run")
            symbol: "play.fill"
            prominent: true
            enabled: !detail.model.isRunning
            onClicked: detail.model.runCase(detail.values.id)
        }
    }

    Text {
        objectName: "detailTitle"
        Layout.fillWidth: true
        Layout.leftMargin: Spacing.extraExtraLarge
        Layout.rightMargin: Spacing.extraExtraLarge
        text: detail.values.title || ""
        wrapMode: Text.Wrap
        font.pixelSize: 20
        font.weight: Font.Bold
        color: Theme.primaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    // The overview: the category, and the replay's description when it has one.
    SettingsFormSection {
        objectName: "overviewSection"
        SettingsRow {
            ColumnLayout {
                width: parent.width
                spacing: 10
                RowLayout {
                    spacing: Spacing.small
                    SymbolImage { name: detail.values.categorySymbol || ""; pixelSize: 14; color: Theme.primaryText }
                    Text {
                        objectName: "overviewCategory"
                        text: detail.values.categoryTitle || ""
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: Theme.primaryText
                    }
                }
                Text {
                    objectName: "overviewDescription"
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: detail.values.description || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    color: Theme.primaryText
                }
            }
        }
    }

    // The set-up: each fixture app's windows with their badges, then the settings it overrides.
    SettingsFormSection {
        objectName: "setupSection"
        visible: (detail.values.preparations || []).length > 0 || detail.values.showsSettings === true
        Repeater {
            model: detail.values.preparations || []
            SettingsRow {
                id: preparation
                required property var modelData
                ColumnLayout {
                    width: parent.width
                    spacing: 10
                    RowLayout {
                        spacing: Spacing.small
                        SymbolImage { name: "app.fill"; pixelSize: 14; color: Theme.primaryText }
                        Text { text: preparation.modelData.application; font.pixelSize: 13; color: Theme.primaryText }
                    }
                    Repeater {
                        model: preparation.modelData.windows
                        RowLayout {
                            id: windowRow
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: 10
                            Accessible.role: Accessible.StaticText
                            Accessible.name: modelData.accessibleName
                            SymbolImage { name: "macwindow"; pixelSize: 13; color: Theme.secondaryText; Accessible.ignored: true }
                            Text { text: windowRow.modelData.id; font.pixelSize: 13; color: Theme.primaryText }
                            Item { Layout.fillWidth: true; Layout.minimumWidth: 10 }
                            Repeater {
                                model: windowRow.modelData.badges
                                RegressionBadge {
                                    required property var modelData
                                    title: modelData.title
                                    symbol: modelData.symbol
                                    tint: detail.tintOf(modelData.tint)
                                }
                            }
                        }
                    }
                    RowLayout {
                        visible: preparation.modelData.activates
                        spacing: Spacing.small
                        SymbolImage { name: "bolt.fill"; pixelSize: 12; color: Theme.secondaryText }
                        Text { text: qsTr("Activate this application before replay"); font.pixelSize: 12; color: Theme.secondaryText }
                    }
                }
            }
        }
        SettingsRow {
            visible: detail.values.showsSettings === true
            ColumnLayout {
                width: parent.width
                spacing: 10
                RowLayout {
                    spacing: Spacing.small
                    SymbolImage { name: "slider.horizontal.3"; pixelSize: 14; color: Theme.primaryText }
                    Text { text: qsTr("Scenario Settings"); font.pixelSize: 13; font.weight: Font.DemiBold; color: Theme.primaryText }
                }
                Repeater {
                    model: detail.values.settingsRows || []
                    RowLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.title + ", " + modelData.value
                        Text { Layout.fillWidth: true; text: parent.modelData.title; font.pixelSize: 13; color: Theme.primaryText }
                        Text { text: parent.modelData.value; font.pixelSize: 13; color: Theme.secondaryText }
                    }
                }
            }
        }
    }

    // The replay steps as a numbered timeline.
    SettingsFormSection {
        objectName: "actionsSection"
        visible: (detail.values.steps || []).length > 0
        SettingsRow {
            ColumnLayout {
                width: parent.width
                spacing: 0
                Repeater {
                    model: detail.values.steps || []
                    RowLayout {
                        id: step
                        required property var modelData
                        objectName: "step"
                        Layout.fillWidth: true
                        spacing: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.caption + ", " + modelData.text
                        ColumnLayout {
                            Layout.alignment: Qt.AlignTop
                            spacing: 0
                            Accessible.ignored: true
                            Rectangle {
                                readonly property color stepTint: detail.tintOf(step.modelData.tint)
                                implicitWidth: 28
                                implicitHeight: 28
                                radius: 14
                                color: Qt.rgba(stepTint.r, stepTint.g, stepTint.b, step.modelData.circleOpacity * 1.6)
                                SymbolImage { anchors.centerIn: parent; name: step.modelData.symbol; pixelSize: 13; color: parent.stepTint }
                            }
                            Rectangle {
                                visible: !step.modelData.isLast
                                Layout.alignment: Qt.AlignHCenter
                                implicitWidth: 1
                                implicitHeight: 18
                                color: Theme.separator
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            Layout.bottomMargin: step.modelData.isLast ? 0 : 10
                            spacing: 4
                            Text { text: step.modelData.caption; font.pixelSize: 11; color: Theme.secondaryText }
                            Text {
                                Layout.fillWidth: true
                                text: step.modelData.richText
                                textFormat: Text.StyledText
                                wrapMode: Text.Wrap
                                font.pixelSize: 13
                                color: step.modelData.emphasised ? Theme.primaryText : Theme.secondaryText
                            }
                        }
                    }
                }
            }
        }
    }

    // What must hold afterwards.
    SettingsFormSection {
        objectName: "expectationsSection"
        visible: (detail.values.activationOrder || "") !== "" || detail.values.preservesUnassertedWindows === true
                 || (detail.values.expectedWindows || []).length > 0
        SettingsRow {
            visible: (detail.values.activationOrder || "") !== ""
            RowLayout {
                width: parent.width
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("Activation Order") + ", " + (detail.values.activationOrder || "")
                Text { Layout.fillWidth: true; text: qsTr("Activation Order"); font.pixelSize: 13; color: Theme.primaryText }
                Text { text: detail.values.activationOrder || ""; font.pixelSize: 13; color: Theme.secondaryText }
            }
        }
        SettingsRow {
            visible: detail.values.preservesUnassertedWindows === true
            RowLayout {
                spacing: Spacing.small
                SymbolImage { name: "shield.checkered"; pixelSize: 13; color: Theme.secondaryText }
                Text { text: qsTr("Other windows must remain unchanged"); font.pixelSize: 13; color: Theme.secondaryText }
            }
        }
        Repeater {
            model: detail.values.expectedWindows || []
            SettingsRow {
                id: expectation
                required property var modelData
                ColumnLayout {
                    width: parent.width
                    spacing: 10
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        SymbolImage { name: "app.fill"; pixelSize: 14; color: Theme.primaryText }
                        Text { text: expectation.modelData.application; font.pixelSize: 13; font.weight: Font.DemiBold; color: Theme.primaryText }
                        Text { text: "-"; font.pixelSize: 13; color: Theme.primaryText }
                        SymbolImage { name: "macwindow"; pixelSize: 13; color: Theme.primaryText }
                        Text { text: expectation.modelData.windowID; font.pixelSize: 13; color: Theme.primaryText }
                        Item { Layout.fillWidth: true; Layout.minimumWidth: 10 }
                        RegressionBadge {
                            visible: expectation.modelData.hasActiveBadge
                            title: expectation.modelData.hasActiveBadge ? expectation.modelData.activeBadge.title : ""
                            symbol: expectation.modelData.hasActiveBadge ? expectation.modelData.activeBadge.symbol : ""
                            tint: detail.tintOf(expectation.modelData.hasActiveBadge ? expectation.modelData.activeBadge.tint : "")
                        }
                    }
                    Flow {
                        visible: expectation.modelData.badges.length > 0
                        Layout.fillWidth: true
                        spacing: 8
                        Repeater {
                            model: expectation.modelData.badges
                            Rectangle {
                                id: flag
                                required property var modelData
                                implicitWidth: flagRow.implicitWidth + 16
                                implicitHeight: flagRow.implicitHeight + 8
                                width: implicitWidth
                                height: implicitHeight
                                radius: height / 2
                                color: Qt.rgba(Theme.quaternaryFill.r, Theme.quaternaryFill.g, Theme.quaternaryFill.b, Theme.quaternaryFill.a * 1.4)
                                Accessible.role: Accessible.StaticText
                                Accessible.name: modelData.title
                                Accessible.description: modelData.expected ? qsTr("Yes") : qsTr("No")
                                Row {
                                    id: flagRow
                                    anchors.centerIn: parent
                                    spacing: 4
                                    SymbolImage {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: flag.modelData.expected ? "checkmark.circle.fill" : "xmark.circle"
                                        pixelSize: 11
                                        color: flag.modelData.expected ? Theme.success : Theme.secondaryText
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: flag.modelData.title
                                        font.pixelSize: 11
                                        color: flag.modelData.expected ? Theme.success : Theme.secondaryText
                                    }
                                }
                            }
                        }
                    }
                    Flow {
                        visible: expectation.modelData.hasFrame || expectation.modelData.hasScreen
                        Layout.fillWidth: true
                        spacing: 20
                        Loader {
                            active: expectation.modelData.hasFrame
                            sourceComponent: RegressionFrameDiagram { frame: expectation.modelData.frame }
                        }
                        Loader {
                            active: expectation.modelData.hasScreen
                            sourceComponent: RegressionScreenDiagram { screen: expectation.modelData.screen }
                        }
                    }
                }
            }
        }
    }

    // The script as written: lines never wrap; it scrolls both ways.
    SettingsFormSection {
        objectName: "replaySourceSection"
        SettingsRow {
            ScrollView {
                objectName: "replaySource"
                width: parent.width
                height: 400
                clip: true
                Accessible.name: qsTr("Replay Source")
                TextEdit {
                    text: detail.values.replaySource || ""
                    readOnly: true
                    selectByMouse: true
                    activeFocusOnPress: false
                    wrapMode: TextEdit.NoWrap
                    font.family: "monospace"
                    font.pixelSize: 12
                    color: Theme.primaryText
                    selectionColor: Theme.selection
                }
            }
        }
    }
    Item { Layout.preferredHeight: Spacing.extraExtraLarge }
}
