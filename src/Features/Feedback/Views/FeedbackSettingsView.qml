import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Feedback
import Torvane.Settings
import Torvane.Shared

// The Feedback page: the message with its counter, an optional reply address, the anonymous
// details with their switches, the send button, and a floating status row at the bottom.
Item {
    id: page

    required property FeedbackSettingsModel model

    Component.onCompleted: model.pageShown()

    SettingsForm {
        anchors.fill: parent

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Spacing.extraExtraLarge
            Layout.rightMargin: Spacing.extraExtraLarge
            Layout.topMargin: Spacing.extraExtraLarge
            Text {
                Layout.fillWidth: true
                text: qsTr("Feedback")
                font.pixelSize: 20
                font.weight: Font.Bold
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            // The page's one action, shown as its symbol; the tooltip and the screen reader name it.
            SettingsButton {
                objectName: "sendFeedbackButton"
                prominent: true
                enabled: page.model.canSubmit
                symbol: "paperplane.fill"
                Accessible.name: qsTr("Send Feedback")
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: qsTr("Send Feedback")
                onClicked: page.model.submit()
            }
        }

        Text {
            objectName: "feedbackUnavailable"
            visible: !page.model.isSendingAvailable
            Layout.fillWidth: true
            Layout.leftMargin: Spacing.extraExtraLarge
            Layout.rightMargin: Spacing.extraExtraLarge
            text: qsTr("Sending feedback is not available in this build: it was built without a feedback address.")
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: Theme.warning
        }

        SettingsFormSection {
            footer: qsTr("Send questions, feedback, bug reports, or anything else you want me to see.")
            SettingsRow {
                ColumnLayout {
                    width: parent.width
                    FeedbackMessageEditor {
                        id: editor
                        Layout.fillWidth: true
                        text: page.model.message
                        onTextChanged: if (text !== page.model.message) page.model.message = text
                    }
                    Text {
                        objectName: "feedbackCounter"
                        text: page.model.counterText
                        font.pixelSize: 11
                        color: page.model.isOverLimit ? Theme.destructive : Theme.secondaryText
                    }
                }
            }
        }

        SettingsFormSection {
            footer: qsTr("Email is optional. Add it if you want a reply; leave it blank to send anonymous feedback.")
            SettingsRow {
                SettingsTextField {
                    objectName: "feedbackEmailField"
                    width: parent.width
                    implicitHeight: 28
                    placeholderText: qsTr("Reply Email")
                    text: page.model.email
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    onTextEdited: page.model.email = text
                    Accessible.name: qsTr("Reply Email")
                }
            }
        }

        SettingsFormSection {
            header: qsTr("Anonymous Details")
            footer: qsTr("These details are on by default because they help debug reports without identifying you. Turn off anything you do not want to send.")
            Layout.bottomMargin: 80
            Repeater {
                model: page.model.details
                FeedbackTelemetryToggleRow {
                    required property var modelData
                    Layout.fillWidth: true
                    objectName: "feedbackDetail_" + modelData.field
                    title: modelData.title
                    explanation: modelData.explanation
                    value: modelData.value
                    included: modelData.included
                    accessibilityValue: modelData.accessibilityValue
                    onToggled: (isIncluded) => page.model.setIncluded(modelData.field, isIncluded)
                }
            }
        }
    }

    FeedbackStatusRow {
        objectName: "feedbackStatusRow"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        // It rises from the bottom edge and fades in as a send starts.
        anchors.bottomMargin: page.model.showsStatus ? 12 : -height
        opacity: page.model.showsStatus ? 1 : 0
        visible: page.model.showsStatus
        Behavior on anchors.bottomMargin { NumberAnimation { duration: Theme.springDuration; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: Theme.springDuration; easing.type: Easing.OutCubic } }
        text: page.model.statusText
        symbol: page.model.statusSymbol
        tint: page.model.statusColor
        showsProgress: page.model.statusShowsProgress
    }
}
