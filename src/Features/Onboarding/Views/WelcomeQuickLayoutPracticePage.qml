import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The Quick Layout practice of the windows page: a header, the practice's three tiles, and a card
// for the current step with the inputs of its gesture. Everything shown comes from `model`.
ColumnLayout {
    id: practice

    // A WelcomeQuickLayoutPracticePageModel.
    required property var model

    spacing: 24
    objectName: "welcomeQuickLayoutPractice"

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        Text {
            objectName: "welcomePageTitle"
            Layout.fillWidth: true
            text: practice.model.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            font: WelcomeOnboardingFont.title
            color: Theme.primaryText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            text: practice.model.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: WelcomeOnboardingFont.subtitle
            color: Theme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    // The tiles; a done tile goes back to its step while the practice is not complete.
    WelcomePracticeProgress {
        Layout.fillWidth: true
        titles: practice.model.progressTitles
        currentIndex: practice.model.progressIndex
        allowsCompletedSelection: practice.model.allowsCompletedSelection
        reducesMotion: practice.model.reducesMotion
        tileObjectNamePrefix: "welcomeQuickLayoutTile_"
        onSelectCompleted: (index) => practice.model.selectCompletedStep(index)
    }

    // The current step's card with the inputs of its gesture.
    WelcomePracticeCard {
        objectName: "welcomeQuickLayoutCard"
        Layout.fillWidth: true
        title: practice.model.cardTitle
        text: practice.model.cardInstruction
        stepKey: practice.model.step
        navigationDirection: practice.model.navigationDirection
        reducesMotion: practice.model.reducesMotion

        WelcomeQuickLayoutInputSequence {
            Layout.fillWidth: true
            inputs: practice.model.inputs
            isActive: practice.model.isInputActive
            reducesMotion: practice.model.reducesMotion
        }
    }
}
