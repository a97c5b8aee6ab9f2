import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The sheet that explains one Tidy Up rule; "Done" (or Return) closes it.
Popup {
    id: sheet

    property string title
    property string explanation

    parent: Overlay.overlay
    x: Math.round((parent.width - width) / 2)
    y: Math.round((parent.height - height) / 3)
    width: 420
    modal: true
    focus: true
    padding: Spacing.extraExtraExtraLarge
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, Theme.isDark ? 0.45 : 0.22) }

    // "Done" is the default action: Return closes the sheet.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: sheet.visible
        onActivated: sheet.close()
    }

    background: Rectangle {
        radius: CornerRadius.large
        color: Theme.groupBackground
        border.width: 1
        border.color: Theme.separator
    }

    contentItem: ColumnLayout {
        spacing: Spacing.extraLarge

        RowLayout {
            spacing: Spacing.small
            SymbolImage { name: "info.circle"; pixelSize: 18; color: Theme.secondaryText }
            Text {
                objectName: "tidyUpRuleInfoTitle"
                text: sheet.title
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.primaryText
            }
        }
        Text {
            objectName: "tidyUpRuleInfoExplanation"
            Layout.fillWidth: true
            text: sheet.explanation
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: Theme.secondaryText
        }
        RowLayout {
            Item { Layout.fillWidth: true }
            SettingsButton {
                objectName: "tidyUpRuleInfoDone"
                text: qsTr("Done")
                prominent: true
                onClicked: sheet.close()
            }
        }
    }
}
