import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// One Tidy Up rule: its title, the info button that explains it, and its switch.
SettingsRow {
    id: row

    property string title
    property string infoButtonLabel
    property bool isOn: false

    signal toggled(bool isOn)
    signal explain()

    RowLayout {
        width: parent.width
        spacing: Spacing.small

        Text {
            text: row.title
            font.pixelSize: 13
            color: Theme.primaryText
            Accessible.ignored: true
        }

        Item {
            objectName: row.objectName + "Info"
            implicitWidth: infoSymbol.implicitWidth
            implicitHeight: infoSymbol.implicitHeight
            SymbolImage {
                id: infoSymbol
                anchors.centerIn: parent
                name: "info.circle"
                pixelSize: 15
                color: infoArea.containsMouse ? Theme.primaryText : Theme.secondaryText
            }
            MouseArea {
                id: infoArea
                anchors.fill: parent
                anchors.margins: -4
                hoverEnabled: true
                onClicked: row.explain()
                ToolTip.visible: containsMouse
                ToolTip.delay: 600
                ToolTip.text: row.infoButtonLabel
            }
            activeFocusOnTab: true
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    row.explain()
                    event.accepted = true
                }
            }
            FocusRing { radiusOfControl: width / 2 }
            Accessible.role: Accessible.Button
            Accessible.name: row.infoButtonLabel
            Accessible.onPressAction: row.explain()
        }

        Item { Layout.fillWidth: true }

        SettingsSwitch {
            objectName: row.objectName + "Switch"
            checked: row.isOn
            onToggled: row.toggled(checked)
            Accessible.name: row.title
        }
    }
}
