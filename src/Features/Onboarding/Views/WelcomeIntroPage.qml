import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The first page: the user's own running apps in a row, each with the letter it would get, and
// under them the chord Hyper + letter, whose letter hops to the next app while that app's icon
// lifts and glows; then the headline and one line. Nothing here is saved or registered. For
// assistive technologies the picture is one element that says what it shows.
WelcomeOnboardingPlainPage {
    id: page

    // A WelcomeOnboardingModel; the page reads its intro.
    required property var model
    readonly property var intro: model.intro
    // Without motion nothing moves or scales; things appear at once.
    readonly property bool still: intro.reducesMotion
    // Turns true just after the page came on screen, so the entrance runs from its first frame.
    property bool appeared: false
    readonly property bool shown: appeared && intro.hasAppeared

    Component.onCompleted: Qt.callLater(() => page.appeared = true)

    Item {
        id: hero
        objectName: "welcomeIntroHero"
        Layout.fillWidth: true
        Layout.preferredHeight: 190
        Accessible.role: Accessible.Graphic
        Accessible.name: page.intro.heroAccessibleName

        Column {
            anchors.centerIn: parent
            spacing: 20

            Row {
                objectName: "welcomeIntroIcons"
                anchors.horizontalCenter: parent.horizontalCenter
                height: 96
                spacing: 16

                Repeater {
                    model: page.intro.examples
                    delegate: Item {
                        id: tile
                        required property var modelData
                        required property int index
                        readonly property bool isSelected: index === page.intro.selectedIndex

                        objectName: "welcomeIntroApp_" + modelData.key
                        width: 76
                        height: parent.height
                        Accessible.ignored: true

                        // The selected app's glow, in the accent colour.
                        Rectangle {
                            anchors.centerIn: icon
                            width: 86
                            height: 86
                            radius: 24
                            color: Theme.accent
                            opacity: page.shown && tile.isSelected ? 0.24 : 0
                            Behavior on opacity { enabled: !page.still; NumberAnimation { duration: 340 } }
                        }
                        Image {
                            id: icon
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: (parent.height - height) / 2 + (page.still ? 0 : (page.shown ? 0 : 12) - (tile.isSelected ? 5 : 0))
                            width: 68
                            height: 68
                            source: tile.modelData.icon
                            sourceSize: Qt.size(136, 136)
                            fillMode: Image.PreserveAspectFit
                            smooth: true
                            mipmap: true
                            opacity: !page.shown ? 0 : (tile.isSelected ? 1 : 0.68)
                            scale: page.still ? 1 : (page.shown ? 1 : 0.72) * (tile.isSelected ? 1.12 : 0.93)
                            Behavior on y { enabled: !page.still; NumberAnimation { duration: 420; easing.type: Easing.OutBack } }
                            Behavior on scale { enabled: !page.still; NumberAnimation { duration: 420; easing.type: Easing.OutBack } }
                            Behavior on opacity { enabled: !page.still; NumberAnimation { duration: 300 } }
                        }
                    }
                }
            }

            Row {
                id: chord
                objectName: "welcomeIntroChord"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                opacity: page.shown ? 1 : 0
                scale: page.still || page.shown ? 1 : 0.84
                Behavior on opacity { enabled: !page.still; NumberAnimation { duration: 450 } }
                Behavior on scale { enabled: !page.still; NumberAnimation { duration: 550; easing.type: Easing.OutBack } }

                WelcomeKeycap {
                    model: page.model
                    label: qsTr("Hyper")
                    isEmphasized: true
                    Accessible.ignored: true
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "+"
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    color: Theme.secondaryText
                    Accessible.ignored: true
                }
                WelcomeKeycap {
                    id: letter
                    objectName: "welcomeIntroLetter"
                    model: page.model
                    label: page.intro.activeKey
                    Accessible.ignored: true
                    transform: Translate { id: lift }

                    // A hop at every new letter: up and larger, then back.
                    onLabelChanged: if (!page.still) hop.restart()
                    ParallelAnimation {
                        id: hop
                        SequentialAnimation {
                            NumberAnimation { target: letter; property: "scale"; to: 1.16; duration: 140; easing.type: Easing.InOutCubic }
                            NumberAnimation { target: letter; property: "scale"; to: 1; duration: 300; easing.type: Easing.OutCubic }
                        }
                        SequentialAnimation {
                            NumberAnimation { target: lift; property: "y"; to: -4; duration: 140; easing.type: Easing.InOutCubic }
                            NumberAnimation { target: lift; property: "y"; to: 0; duration: 300; easing.type: Easing.OutCubic }
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: 620
        Layout.fillWidth: true
        spacing: 10

        Text {
            objectName: "welcomeIntroHeadline"
            Layout.fillWidth: true
            text: qsTr("Every app.\nOne shortcut away.")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 38
            font.weight: Font.Bold
            font.letterSpacing: -0.6
            color: Theme.primaryText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("Pick an app, give it a key, and jump to it from any app.")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: WelcomeOnboardingFont.subtitle
            color: Theme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
