import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The third page: the user picks an app, gives it a key (an ordinary app shortcut, kept after the
// welcome) and presses the new shortcut. A header, the practice's three tiles, and a card per
// step: the app picker, the chosen app with its recorder, the listening pill, or the card alone
// once it worked. Everything shown comes from the welcome's `shortcutPractice`.
WelcomeOnboardingPlainPage {
    id: page

    // A WelcomeOnboardingModel; the page reads its shortcutPractice.
    required property var model
    readonly property var practice: model.shortcutPractice

    ColumnLayout {
        Layout.fillWidth: true
        Layout.maximumWidth: 760 - 2 * 48
        Layout.alignment: Qt.AlignHCenter
        spacing: 8
        Text {
            objectName: "welcomePageTitle"
            Layout.fillWidth: true
            text: page.practice.title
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
            text: page.practice.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: WelcomeOnboardingFont.subtitle
            color: Theme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    WelcomePracticeProgress {
        objectName: "welcomeShortcutProgress"
        Layout.fillWidth: true
        Layout.maximumWidth: 760 - 2 * 48
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 8
        titles: page.practice.progressTitles
        currentIndex: page.practice.progressIndex
        allowsCompletedSelection: true
        reducesMotion: page.practice.reducesMotion
        surfaceModel: page.model
        tileObjectNamePrefix: "welcomeShortcutTile_"
        onSelectCompleted: (index) => page.practice.selectCompletedStep(index)
    }

    WelcomePracticeCard {
        objectName: "welcomeShortcutCard"
        Layout.fillWidth: true
        Layout.maximumWidth: 760 - 2 * 48
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 8
        model: page.model
        title: page.practice.cardTitle
        text: page.practice.cardText
        stepKey: page.practice.step
        navigationDirection: page.practice.navigationDirection
        reducesMotion: page.practice.reducesMotion
        showsContent: page.practice.step !== "complete"

        // Pick an app: open apps and suggestions, or a search over every app.
        AppPickerPopoverButton {
            objectName: "welcomeAppPicker"
            visible: page.practice.step === "chooseApp"
            Layout.preferredWidth: 300
            title: qsTr("Choose an app")
            apps: page.practice.picker.apps
            sections: page.practice.picker.sections
            selectedAppId: page.practice.hasSelectedApp ? page.practice.selectedAppId : ""
            selectedAppName: page.practice.selectedAppName
            selectedAppIcon: page.practice.selectedAppIcon
            triggerStyle: "onboarding"
            isLoading: page.practice.picker.isLoading
            hasRetry: true
            isPresented: page.practice.picker.isPresented
            onIsPresentedChanged: if (page.practice.picker.isPresented !== isPresented) page.practice.picker.isPresented = isPresented
            onSelected: (app) => page.practice.chooseApp(app.id)
            onRetryRequested: page.practice.picker.retryAppList()
        }

        // Give it a key: the app, its recorder (recording at once), and why a key did not take.
        RowLayout {
            objectName: "welcomeRecordKeyRow"
            visible: page.practice.step === "recordKey" && page.practice.hasSelectedApp
            Layout.fillWidth: true
            spacing: 12
            AppPickerIcon {
                source: page.practice.selectedAppIcon
                size: 34
            }
            Text {
                text: page.practice.selectedAppName
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.primaryText
                maximumLineCount: 1
                elide: Text.ElideRight
                Layout.fillWidth: true
                Accessible.ignored: true
            }
            ShortcutRecorderButton {
                objectName: "welcomeShortcutRecorder"
                keyCode: page.practice.recorder.keyCode
                keyName: page.practice.recorder.keyName
                standaloneModifierPrefix: ""
                layeredBaseModifiers: page.practice.recorder.appShortcutModifiers
                shortcutLayer: page.practice.recorder.shortcutLayer
                placeholder: qsTr("Record key")
                accessibilityName: page.practice.recorder.accessibilityName
                accessibilityPlaceholderValue: page.practice.recorder.placeholderValue
                isConflicting: page.practice.recorder.isConflicting
                hasRegistrationFailure: false
                canRecord: page.practice.recorder.canRecordKey
                canReset: false
                startsRecordingImmediately: page.practice.recorder.canRecordKey && page.practice.step === "recordKey"
                enabled: page.practice.recorder.canRecordKey && page.practice.isActive
                onRecorded: (keyCode, key, layer) => page.practice.recordShortcut(keyCode, key, layer)
            }
        }
        RowLayout {
            objectName: "welcomeRecordKeyNotice"
            visible: page.practice.step === "recordKey" && page.practice.recorder.recordKeyNotice.length > 0
            Layout.fillWidth: true
            spacing: 6
            SymbolImage { name: "exclamationmark.triangle.fill"; pixelSize: 14; color: Theme.warning }
            Text {
                Layout.fillWidth: true
                text: page.practice.recorder.recordKeyNotice
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: WelcomeOnboardingFont.detail
                color: Theme.warning
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        // Try it: the pill listens for the shortcut; a failed switch says so until the next press.
        WelcomePracticeListeningIndicator {
            objectName: "welcomeListeningIndicator"
            visible: page.practice.step === "pressShortcut"
            label: page.practice.indicator.label
            emphasizedText: page.practice.indicator.emphasis
            completeLabel: qsTr("Shortcut detected")
            isComplete: false
            isActive: page.practice.indicator.isActive
            systemImage: page.practice.indicator.symbol
            reducesMotion: page.practice.reducesMotion
        }
        RowLayout {
            objectName: "welcomeSwitchFailedNote"
            visible: page.practice.step === "pressShortcut" && page.practice.indicator.switchAttemptFailed
            Layout.fillWidth: true
            spacing: 6
            SymbolImage { name: "arrow.clockwise"; pixelSize: 14; color: Theme.warning }
            Text {
                Layout.fillWidth: true
                text: qsTr("That app did not come forward. Try the shortcut again.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: WelcomeOnboardingFont.detail
                color: Theme.warning
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
