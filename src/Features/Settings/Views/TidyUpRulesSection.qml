import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The "Tidy Up" section: one switch per rule in rule order, each with an info sheet.
SettingsFormSection {
    id: section

    // {"rule", "title", "infoButtonLabel", "explanation", "isOn"} per rule.
    property var rules: []

    signal ruleToggled(int rule, bool isOn)

    header: qsTr("Tidy Up")
    footer: qsTr("Press Enter in Quick Layout to clean up windows on the display under the pointer.")

    Repeater {
        model: KeyedListModel { keyField: "rule"; rows: section.rules }
        delegate: TidyUpRuleRow {
            required property var modelData
            objectName: "tidyUpRule" + modelData.rule
            title: modelData.title
            infoButtonLabel: modelData.infoButtonLabel
            isOn: modelData.isOn
            onToggled: (isOn) => section.ruleToggled(modelData.rule, isOn)
            onExplain: {
                infoSheet.title = modelData.title
                infoSheet.explanation = modelData.explanation
                infoSheet.open()
            }
        }
    }

    TidyUpRuleInfoSheet {
        id: infoSheet
        objectName: "tidyUpRuleInfoSheet"
    }
}
