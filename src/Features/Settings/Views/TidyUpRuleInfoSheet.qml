import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The sheet that explains one Tidy Up rule (its `title`); "Done" (or Return) closes it.
SettingsSheet {
    id: sheet

    property string explanation

    width: 420
    padding: Spacing.extraExtraExtraLarge
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    contentItem: ColumnLayout {
        spacing: Spacing.extraLarge
        // "Done" is the default action.
        Keys.onReturnPressed: sheet.close()
        Keys.onEnterPressed: sheet.close()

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
