import QtQuick
import QtQuick.Controls
import Torvane.Settings
import Torvane.Shared

// One item of a `SettingsMenu`: an optional symbol (or a checkmark column for a choice list) and
// its title, highlighted in the accent colour under the pointer and the arrow keys.
MenuItem {
    id: item

    // The symbol before the title; none leaves the column empty.
    property string symbol
    // "system" or "asset", as `SymbolImage` takes it.
    property string symbolKind: "system"
    // A choice list keeps a column for the checkmark of the choice in force.
    property bool showsCheckmark: false
    property bool isCurrentChoice: false
    property bool destructive: false

    implicitWidth: Math.max(160, row.implicitWidth + leftPadding + rightPadding)
    implicitHeight: 26
    leftPadding: 6
    rightPadding: 12
    hoverEnabled: true

    background: Rectangle {
        radius: CornerRadius.small
        color: item.highlighted ? Theme.accent : "transparent"
    }

    contentItem: Row {
        id: row
        spacing: 6
        readonly property color textColor: !item.enabled ? Theme.tertiaryText
                                           : item.highlighted ? Theme.palette.highlightedText
                                           : item.destructive ? Theme.destructive : Theme.primaryText
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            visible: item.showsCheckmark || item.symbol !== ""
            width: 16
            kind: item.symbol !== "" ? item.symbolKind : "system"
            name: item.symbol !== "" ? item.symbol : "checkmark"
            pixelSize: 15
            opacity: item.symbol !== "" || item.isCurrentChoice ? 1 : 0
            color: row.textColor
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: row.textColor
        }
    }

    Accessible.role: Accessible.MenuItem
    Accessible.name: text
    Accessible.checkable: showsCheckmark
    Accessible.checked: isCurrentChoice
}
