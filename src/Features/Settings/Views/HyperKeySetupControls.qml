import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The Hyper key settings rows: who maps the Hyper key, the physical key (with a note when the
// key needs the user), whether app shortcuts include Shift, and the second shortcut layer.
ColumnLayout {
    id: controls

    required property HyperKeySettingsModel model

    spacing: 0

    SettingsRow {
      RowLayout {
        objectName: "hyperKeyAuthorityRow"
        width: parent.width
        SettingsRowLabel {
            Layout.fillWidth: true
            title: qsTr("Hyper key authority")
            description: qsTr("Choose whether Torvane or another app maps the physical Hyper key.")
        }
        SettingsPopUpButton {
            objectName: "hyperKeyAuthorityMenu"
            options: controls.model.authorityOptions
            selectedIndex: controls.model.authority
            accessibleName: qsTr("Hyper key authority")
            accessibleDescription: qsTr("Choose whether Torvane or another app maps the physical Hyper key.")
            onChosen: (index) => controls.model.selectAuthority(index)
        }
      }
    }
    SettingsRow {
      visible: controls.model.usesInternalHyperKey
      ColumnLayout {
        width: parent.width
        spacing: 12
        RowLayout {
            objectName: "hyperKeyPhysicalKeyRow"
            Layout.fillWidth: true
            SettingsRowLabel {
                Layout.fillWidth: true
                title: qsTr("Physical key")
                description: qsTr("The key Torvane turns into Hyper.")
            }
            SettingsPopUpButton {
                objectName: "hyperKeyPhysicalKeyMenu"
                options: controls.model.physicalKeyOptions
                selectedIndex: controls.model.physicalKey
                accessibleName: qsTr("Physical key")
                accessibleDescription: qsTr("The key Torvane turns into Hyper.")
                onChosen: (index) => controls.model.selectPhysicalKey(index)
            }
        }
        Text {
            objectName: "hyperKeyPhysicalKeyNote"
            Layout.fillWidth: true
            visible: text.length > 0
            text: controls.model.physicalKeyNote
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: Theme.warning
        }
      }
    }
    SettingsToggleRow {
        objectName: "appShortcutsIncludeShiftRow"
        Layout.fillWidth: true
        title: qsTr("App shortcuts include Shift key")
        description: controls.model.appShortcutsIncludeShiftDescription
        guidePage: "gettingStarted"
        isOn: controls.model.appShortcutsIncludeShift
        onToggled: (isOn) => controls.model.setAppShortcutsIncludeShift(isOn)
    }
    SettingsToggleRow {
        objectName: "secondLayerRow"
        Layout.fillWidth: true
        title: qsTr("Enable second shortcut layer")
        description: controls.model.secondLayerDescription
        descriptionColor: controls.model.secondLayerDescriptionIsWarning ? Theme.warning : Theme.secondaryText
        guidePage: "appAndWindowShortcuts"
        isOn: controls.model.isSecondLayerEnabled
        onToggled: (isOn) => controls.model.setSecondLayerEnabled(isOn)
    }
}
