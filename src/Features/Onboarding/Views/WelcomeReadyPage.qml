import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The last page: the program's picture with a check mark that pops in once, "You’re ready.", how
// to use what was set up, and two cards, the first shortcut and the window features, side by side
// where they fit and one above the other where they do not. The bottom bar finishes the welcome.
WelcomeOnboardingPlainPage {
    id: page

    // A WelcomeOnboardingModel: the subtitle and the cards come from it.
    required property var model
    property bool hasAppeared: false

    function cardColor(name) {
        if (name === "green") return Theme.success
        if (name === "orange") return Theme.warning
        return Theme.isDark ? "#409cff" : "#0a63c9"
    }

    Component.onCompleted: hasAppeared = true

    // One summary card: a tinted symbol tile, the title and the detail; one element for a screen reader.
    component WelcomeReadyCard: WelcomeOnboardingSurface {
        id: readyCard
        // {title, detail, symbol, color}
        property var card: ({ title: "", detail: "", symbol: "", color: "blue" })
        property color tone

        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
        implicitHeight: cardRow.implicitHeight + 32
        cornerRadius: CornerRadius.extraLarge
        Accessible.role: Accessible.StaticText
        Accessible.name: card.title + ", " + card.detail

        RowLayout {
            id: cardRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.margins: 16
            spacing: 12
            Rectangle {
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: 36
                implicitHeight: 36
                radius: 10
                color: Qt.rgba(readyCard.tone.r, readyCard.tone.g, readyCard.tone.b, 0.12)
                Accessible.ignored: true
                SymbolImage {
                    anchors.centerIn: parent
                    name: readyCard.card.symbol
                    pixelSize: 20
                    color: readyCard.tone
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    Layout.fillWidth: true
                    text: readyCard.card.title
                    wrapMode: Text.Wrap
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                    Accessible.ignored: true
                }
                Text {
                    Layout.fillWidth: true
                    text: readyCard.card.detail
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    color: Theme.secondaryText
                    Accessible.ignored: true
                }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.maximumWidth: 860 - 96
        Layout.alignment: Qt.AlignHCenter
        spacing: 24

        // The picture and its badge, one element for a screen reader.
        Item {
            objectName: "welcomeReadyBadge"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 92
            implicitHeight: 92
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("Setup complete")

            Rectangle {
                id: icon
                anchors.fill: parent
                radius: 22
                color: Theme.accent
                // A soft shadow below the picture.
                Rectangle {
                    z: -1
                    x: 0
                    y: 8
                    width: parent.width
                    height: parent.height
                    radius: parent.radius
                    color: Qt.rgba(0, 0, 0, 0.18)
                }
                SymbolImage {
                    anchors.centerIn: parent
                    kind: "asset"
                    name: "hyper.key"
                    pixelSize: 56
                    color: "#ffffff"
                }
            }
            Rectangle {
                id: badge
                width: 38
                height: 38
                radius: 19
                x: parent.width - width / 2 - 11
                y: parent.height - height / 2 - 13
                color: Theme.success
                border.width: 4
                border.color: Theme.windowBackground
                scale: page.model.appearance.reducesMotion || page.hasAppeared ? 1 : 0.35
                opacity: page.hasAppeared ? 1 : 0
                Behavior on scale {
                    enabled: !page.model.appearance.reducesMotion
                    SequentialAnimation {
                        PauseAnimation { duration: 120 }
                        SpringAnimation { spring: 4; damping: 0.26; epsilon: 0.005 }
                    }
                }
                Behavior on opacity {
                    enabled: !page.model.appearance.reducesMotion
                    SequentialAnimation {
                        PauseAnimation { duration: 120 }
                        NumberAnimation { duration: 200 }
                    }
                }
                SymbolImage {
                    anchors.centerIn: parent
                    name: "checkmark"
                    pixelSize: 22
                    color: "#ffffff"
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.maximumWidth: 650
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            Text {
                objectName: "welcomePageTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("You’re ready.")
                wrapMode: Text.Wrap
                font: WelcomeOnboardingFont.title
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "welcomeReadySubtitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: page.model.ready.subtitle
                wrapMode: Text.Wrap
                font: WelcomeOnboardingFont.subtitle
                color: Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        GridLayout {
            id: cards
            objectName: "welcomeReadyCards"
            Layout.fillWidth: true
            Layout.maximumWidth: 680
            Layout.alignment: Qt.AlignHCenter
            // Two in a row where each gets room for its texts, else one above the other.
            columns: page.width - 96 >= 2 * 300 + 12 ? 2 : 1
            columnSpacing: 12
            rowSpacing: 12

            // Two cards made once: their texts follow the model without the cards being made again.
            WelcomeReadyCard {
                objectName: "welcomeReadyCard_0"
                model: page.model
                card: page.model.ready.cards[0]
                tone: page.cardColor(card.color)
                Layout.preferredWidth: (cards.width - (cards.columns - 1) * cards.columnSpacing) / cards.columns
            }
            WelcomeReadyCard {
                objectName: "welcomeReadyCard_1"
                model: page.model
                card: page.model.ready.cards[1]
                tone: page.cardColor(card.color)
                Layout.preferredWidth: (cards.width - (cards.columns - 1) * cards.columnSpacing) / cards.columns
            }
        }
    }
}
