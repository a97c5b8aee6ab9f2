import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.AppShortcuts
import Torvane.Settings
import Torvane.Shared

// The Apps page: a navigation stack whose root is the list of apps with its search field, and
// whose screens above it are an app's detail pane or a shortcut group's editor. The back button
// goes one screen down.
Rectangle {
    id: appsPage

    required property AppShortcutsPageModel model

    color: Theme.windowBackground
    Component.onCompleted: model.pageShown()
    Component.onDestruction: model.pageHidden()

    // The keyboard focus follows the navigation: a screen that opens takes it on its first
    // control, and going back hands it to the control that opened the screen (for a group, its
    // row, which a new group only now has), never leaving it on a control the list or a screen
    // hid. Focus elsewhere in the window (the sidebar) stays where it is.
    property int shownDepth: 0
    property var openers: []
    property string closingGroupID
    Connections {
        target: appsPage.model
        function onRouteChanged() {
            const depth = appsPage.model.pathLength
            if (depth === appsPage.shownDepth) return
            const focused = appsPage.Window.activeFocusItem
            const focusIsHere = focused === null || appsPage.contains(focused)
            if (depth > appsPage.shownDepth) {
                appsPage.openers.push({ item: focused, rowId: focused && focused.rowId !== undefined ? focused.rowId : "" })
                if (focusIsHere) Qt.callLater(appsPage.focusScreen)
            } else {
                const opener = appsPage.openers.pop() || { item: null, rowId: "" }
                if (focusIsHere) Qt.callLater(appsPage.focusAfterBack, opener, appsPage.closingGroupID)
            }
            appsPage.closingGroupID = appsPage.model.groupEditor ? appsPage.model.groupEditor.groupID : ""
            appsPage.shownDepth = depth
        }
    }
    function contains(target) {
        for (let at = target; at; at = at.parent) {
            if (at === appsPage) return true
        }
        return false
    }
    function focusScreen() {
        const first = backButton.nextItemInFocusChain(true)
        if (first && contains(first)) first.forceActiveFocus(Qt.TabFocusReason)
    }
    function focusAfterBack(opener, groupID) {
        if (appsPage.model.pathLength > 0) {
            focusScreen()
            return
        }
        let target = groupID.length > 0 ? list.groupRow(groupID) : null
        if (!target && opener.item && opener.item.visible) target = opener.item
        if (!target && opener.rowId.length > 0) target = list.appRow(opener.rowId)
        if (!target) target = groupID.length > 0 ? list.createGroupRow() : searchField
        if (target) target.forceActiveFocus(Qt.BacktabFocusReason)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The bar above the page: back, title, and on the list the search field.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Spacing.extraExtraLarge - (backButton.visible ? 6 : 0)
            Layout.rightMargin: Spacing.extraExtraLarge
            // The title stands where the other pages' titles stand (their form's spacing and margin).
            Layout.topMargin: Spacing.extraExtraLarge * 2 - 6
            Layout.bottomMargin: Spacing.medium
            spacing: Spacing.small

            AbstractButton {
                id: backButton
                objectName: "appsBackButton"
                visible: appsPage.model.pathLength > 0
                implicitWidth: 26
                implicitHeight: 26
                hoverEnabled: true
                onClicked: appsPage.model.goBack()
                background: Rectangle {
                    radius: 6
                    color: Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b,
                                   backButton.down ? 0.14 : backButton.hovered ? 0.08 : 0)
                }
                contentItem: SymbolImage { name: "chevron.left"; pixelSize: 20; color: Theme.primaryText }
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                FocusRing { radiusOfControl: 6 }
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Back")
            }

            Text {
                objectName: "appsPageTitle"
                Layout.fillWidth: true
                text: appsPage.model.routeTitle
                elide: Text.ElideRight
                font.pixelSize: 20
                font.weight: Font.Bold
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Rectangle {
                visible: appsPage.model.pathLength === 0
                implicitWidth: 230
                implicitHeight: 28
                radius: CornerRadius.small + 1
                color: Theme.controlBackground
                border.width: 1
                border.color: searchField.activeFocus ? Theme.accentVivid : Theme.controlBorder

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 6
                    spacing: 4
                    SymbolImage { name: "magnifyingglass"; pixelSize: 15; color: Theme.secondaryText }
                    TextField {
                        id: searchField
                        objectName: "appsSearchField"
                        Layout.fillWidth: true
                        placeholderText: qsTr("Search Apps")
                        placeholderTextColor: Theme.placeholderText
                        color: Theme.primaryText
                        font.pixelSize: 13
                        background: null
                        leftPadding: 2
                        text: appsPage.model.searchText
                        onTextEdited: appsPage.model.searchText = text
                        Accessible.name: qsTr("Search Apps")
                    }
                    AbstractButton {
                        visible: searchField.text.length > 0
                        implicitWidth: 16
                        implicitHeight: 16
                        focusPolicy: Qt.NoFocus
                        contentItem: SymbolImage { name: "xmark.circle.fill"; pixelSize: 15; color: Theme.secondaryText }
                        onClicked: appsPage.model.searchText = ""
                        Accessible.name: qsTr("Clear")
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            // The list stays while a screen is open above it, so going back keeps its place.
            AppShortcutsRootView {
                id: list
                objectName: "appsList"
                anchors.fill: parent
                visible: appsPage.model.pathLength === 0
                page: appsPage.model
            }

            Loader {
                id: detailLoader
                // The pane keeps its model until the loader lets it go, so it never sees none.
                property AppShortcutDetailModel detailModel
                Binding on detailModel {
                    value: appsPage.model.detail
                    when: appsPage.model.detail !== null
                    restoreMode: Binding.RestoreNone
                }
                anchors.fill: parent
                // Also waits for the model above, whose binding may be updated after this one.
                active: appsPage.model.detail !== null && detailModel !== null
                sourceComponent: AppShortcutDetailView {
                    objectName: "appDetailPane"
                    model: detailLoader.detailModel
                }
            }

            Loader {
                id: groupLoader
                property ShortcutGroupEditorModel editorModel
                Binding on editorModel {
                    value: appsPage.model.groupEditor
                    when: appsPage.model.groupEditor !== null
                    restoreMode: Binding.RestoreNone
                }
                anchors.fill: parent
                active: appsPage.model.groupEditor !== null && editorModel !== null
                sourceComponent: ShortcutGroupEditorView {
                    objectName: "shortcutGroupEditor"
                    model: groupLoader.editorModel
                }
            }
        }
    }
}
