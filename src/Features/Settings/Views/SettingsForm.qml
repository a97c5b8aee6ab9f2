import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// A settings page: its sections one under the other in a scrolling column that starts at the top
// of the pane. The control with the keyboard focus is always scrolled into sight.
ScrollView {
    id: form

    default property alias content: column.data
    // A wide margin shows the focused control with the rest of its row (its description).
    readonly property FocusFollower focusFollower: FocusFollower { flickable: form.contentItem; margin: 36 }

    contentWidth: availableWidth
    clip: true

    ColumnLayout {
        id: column
        width: form.availableWidth
        spacing: Spacing.extraExtraLarge

        // The first section starts at the top: no margin above the content but the row inset.
        Item { Layout.preferredHeight: Spacing.noSpacing; Layout.fillWidth: true }
    }
}
