import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// One step of a practice: a title, a short explanation and, below them, the step's own controls,
// on the onboarding surface. A new step (`stepKey`) slides in from the side the practice went, or
// fades in when motion is reduced. One group for a screen reader, its parts inside it.
WelcomeOnboardingSurface {
    id: card

    property string title
    property string text
    // What identifies the step shown; a change brings the content in anew.
    property string stepKey
    // "forward" or "backward".
    property string navigationDirection: "forward"
    property bool reducesMotion: false
    // Whether the step has controls under the text (a step without them shows the texts alone).
    property bool showsContent: true
    default property alias content: contentColumn.data

    implicitHeight: body.implicitHeight + 2 * Spacing.extraExtraLarge
    cornerRadius: CornerRadius.extraExtraLarge
    border.width: 1
    border.color: Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, 0.06)
    clip: true
    Accessible.role: Accessible.Grouping
    Accessible.name: title

    ColumnLayout {
        id: body
        x: Spacing.extraExtraLarge
        y: Spacing.extraExtraLarge
        width: card.width - 2 * Spacing.extraExtraLarge
        spacing: Spacing.extraLarge

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Text {
                objectName: "welcomePracticeCardTitle"
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: WelcomeOnboardingFont.cardTitle
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "welcomePracticeCardText"
                Layout.fillWidth: true
                text: card.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: WelcomeOnboardingFont.cardBody
                color: Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        ColumnLayout {
            id: contentColumn
            Layout.fillWidth: true
            spacing: 10
            visible: card.showsContent
        }
    }

    onStepKeyChanged: {
        if (reducesMotion) {
            fade.restart()
        } else {
            slide.from = Spacing.extraExtraLarge + (navigationDirection === "backward" ? -24 : 24)
            slide.restart()
            fade.restart()
        }
    }
    NumberAnimation { id: slide; target: body; property: "x"; to: Spacing.extraExtraLarge; duration: 240; easing.type: Easing.OutCubic }
    NumberAnimation { id: fade; target: body; property: "opacity"; from: 0; to: 1; duration: 200 }
}
