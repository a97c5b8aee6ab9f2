import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The page of a section whose own page is not built yet: its icon, title, and one line that says so.
ColumnLayout {
    id: page

    property string title
    property string symbolKind: "system"
    property string symbolName

    spacing: 0

    Item { Layout.fillHeight: true }
    SettingsPageHeader {
        title: page.title
        subtitle: qsTr("This page is not built yet.")
        symbolKind: page.symbolKind
        systemImage: page.symbolName
    }
    Item { Layout.fillHeight: true; Layout.preferredHeight: 2 }
}
