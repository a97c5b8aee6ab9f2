import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The two lines of a setting: its title (and the user guide link, when it has a page), and under
// it the description, wrapped over as many lines as it needs. The control beside it speaks both.
ColumnLayout {
    id: label

    property string title
    property string description
    property color descriptionColor: Theme.secondaryText
    // A user guide page's raw value, or "".
    property string guidePage

    Layout.fillWidth: true
    spacing: Spacing.micro

    // Fills the row even without a description (the spacer): a layout whose children all keep
    // their width keeps its own, and the control beside it would then float in the middle.
    RowLayout {
        Layout.fillWidth: true
        spacing: Spacing.small
        Text {
            text: label.title
            font.pixelSize: 13
            color: Theme.primaryText
            Accessible.ignored: true
        }
        SettingsGuideLink {
            visible: label.guidePage.length > 0
            page: label.guidePage
            subject: label.title
        }
        Item { Layout.fillWidth: true }
    }

    Text {
        Layout.fillWidth: true
        visible: text.length > 0
        text: label.description
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: label.descriptionColor
        Accessible.ignored: true
    }
}
