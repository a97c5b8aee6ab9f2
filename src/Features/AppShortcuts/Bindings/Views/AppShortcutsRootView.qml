import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.AppShortcuts
import Torvane.Settings
import Torvane.Shared

// The Apps list: the shortcut groups section, then the apps section with its filter picker and
// the rows (built as they scroll into view), or the empty-state text when no app matches.
ListView {
    id: list

    required property AppShortcutsPageModel page

    readonly property real sideMargin: Spacing.extraExtraLarge

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}
    model: list.page.rows
    cacheBuffer: 400
    // No current row: the list would hand the keyboard focus to it whenever its rows are replaced
    // (a new filter or search), taking it from the control in use. The rows take Up and Down.
    currentIndex: -1
    keyNavigationEnabled: false
    // Keeps the control with the keyboard focus in sight, the group rows of the header included.
    readonly property FocusFollower focusFollower: FocusFollower { flickable: list }

    // A group's row, an app's row (by its row id, brought into the list's view) and the row that
    // creates a group, or null.
    function groupRow(groupID) { return headerItem ? headerItem.groups.rowFor(groupID) : null }
    function createGroupRow() { return headerItem ? headerItem.groups.createGroupRow : null }
    function appRow(rowId) {
        const index = page.rows.indexOfRow(rowId)
        if (index < 0) return null
        positionViewAtIndex(index, ListView.Contain)
        return itemAtIndex(index)
    }

    header: ColumnLayout {
        readonly property Item groups: groupsSection
        width: list.width
        spacing: Spacing.extraExtraLarge

        Item { implicitHeight: 1 }

        ShortcutGroupsSection {
            id: groupsSection
            objectName: "shortcutGroupsSection"
            groups: list.page.shortcutGroups
            onOpenGroup: (groupID) => list.page.openGroup(groupID)
            onCreateGroup: list.page.createShortcutGroup()
            appShortcutModifiers: list.page.appShortcutModifiers
            onRecordShortcut: (groupID, keyCode, key, layer) => list.page.recordGroupShortcut(groupID, keyCode, key, layer)
            onClearShortcut: (groupID) => list.page.clearGroupShortcut(groupID)
            onDeleteGroup: (groupID) => list.page.deleteGroup(groupID)
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: list.sideMargin
            Layout.rightMargin: list.sideMargin
            Layout.bottomMargin: list.count > 0 ? Spacing.extraSmall : 0
            spacing: Spacing.medium

            AppShortcutListFilterPicker {
                objectName: "listFilterPicker"
                titles: list.page.filterTitles
                selection: list.page.listFilter
                onChosen: (index) => list.page.listFilter = index
            }

            SettingsHelpText {
                objectName: "appsEmptyState"
                Layout.fillWidth: true
                Layout.topMargin: Spacing.small
                visible: list.count === 0
                text: list.page.emptyAppsMessage
            }
        }
    }

    footer: Item {
        width: list.width
        height: Spacing.extraExtraLarge
        // What VoiceOver reads after the rows it is given; nothing to see.
        Text {
            width: 0
            height: 0
            opacity: 0
            text: list.page.accessibilityLimitNotice
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.ignored: text.length === 0
        }
    }

    // The rounded group behind the rows.
    Rectangle {
        parent: list.contentItem
        z: -1
        visible: list.count > 0
        x: list.sideMargin
        y: 0
        width: list.width - 2 * list.sideMargin
        height: list.count * 52
        radius: CornerRadius.medium
        color: Theme.groupBackground
        border.width: 1
        border.color: Theme.separator
    }

    delegate: AppShortcutRow {
        x: list.sideMargin
        width: list.width - 2 * list.sideMargin
        appShortcutModifiers: list.page.appShortcutModifiers
        onOpenApp: (row) => list.page.openApp(row)
        onOpenGroup: (groupID) => list.page.openGroup(groupID)
        onRecorded: (row, keyCode, key, layer) => list.page.recordShortcut(row, keyCode, key, layer)
        onRemoveRequested: (row) => list.page.removeShortcut(row)
    }
}
