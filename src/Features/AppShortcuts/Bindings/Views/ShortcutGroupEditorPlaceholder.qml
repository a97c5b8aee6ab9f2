import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// Where a shortcut group is edited once the group editor exists; until then it names the group
// and says so. A group that no longer exists leaves it empty.
ColumnLayout {
    property string title

    spacing: Spacing.medium

    Item { Layout.fillHeight: true }
    SymbolImage {
        Layout.alignment: Qt.AlignHCenter
        visible: parent.title.length > 0
        name: "square.grid.2x2.fill"
        pixelSize: 40
        color: Theme.secondaryText
    }
    Text {
        Layout.alignment: Qt.AlignHCenter
        visible: parent.title.length > 0
        text: qsTr("The shortcut group editor is not built yet.")
        font.pixelSize: 13
        color: Theme.secondaryText
    }
    Item { Layout.fillHeight: true }
}
