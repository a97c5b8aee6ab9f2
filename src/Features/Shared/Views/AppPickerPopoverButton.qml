import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Shared

// The searchable app picker: a trigger in one of three looks that opens a popover with a search
// field and a two-column grid of apps, optionally in titled sections. Choosing an app closes the
// popover and reports the app; the picker stores no choice. Apps are maps {"id", "name",
// "bundleIdentifier", "icon"}; sections maps {"id", "title", "apps"}.
Item {
    id: picker

    property string title
    property var apps: []
    property var sections: []
    // The id of the owner's chosen app, or "".
    property string selectedAppId
    property string selectedAppName
    property string selectedAppIcon
    // "onboarding", "settingsRow" or "menu".
    property string triggerStyle: "menu"
    property bool isLoading: false
    // Whether the empty state offers a retry.
    property bool hasRetry: false
    property bool isPresented: false

    signal selected(var app)
    signal retryRequested()

    readonly property string triggerText: selectedAppId.length > 0 && triggerStyle !== "settingsRow" ? selectedAppName : title

    implicitWidth: trigger.implicitWidth
    implicitHeight: trigger.implicitHeight

    function choose(app) {
        isPresented = false
        selected(app)
    }

    onIsPresentedChanged: {
        if (isPresented) {
            popup.open()
        } else {
            popup.close()
            pickerModel.searchText = ""
        }
    }
    onIsLoadingChanged: if (isLoading) pickerModel.searchText = ""

    AppPickerModel {
        id: pickerModel
        objectName: "appPickerModel"
        apps: picker.apps
        sections: picker.sections
        isLoading: picker.isLoading
    }

    AbstractButton {
        id: trigger
        objectName: "appPickerTrigger"
        anchors.fill: parent
        hoverEnabled: true
        implicitWidth: picker.triggerStyle === "menu" ? menuContent.implicitWidth + 3
                     : picker.triggerStyle === "onboarding" ? onboardingContent.implicitWidth + 24
                     : rowContent.implicitWidth
        implicitHeight: picker.triggerStyle === "onboarding" ? Math.max(48, onboardingContent.implicitHeight)
                      : picker.triggerStyle === "menu" ? Math.max(24, menuContent.implicitHeight)
                      : Math.max(24, rowContent.implicitHeight)
        onClicked: picker.isPresented = !picker.isPresented

        background: Rectangle {
            visible: picker.triggerStyle === "onboarding"
            radius: 12
            color: picker.isPresented ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.12)
                 : Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, trigger.hovered ? 0.11 : 0.08)
            border.width: 1
            border.color: picker.isPresented ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.75)
                        : Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, trigger.hovered ? 0.18 : 0.12)
        }

        contentItem: Item {
            RowLayout {
                id: onboardingContent
                visible: picker.triggerStyle === "onboarding"
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 12
                AppPickerIcon {
                    source: picker.selectedAppIcon
                    size: 28
                }
                Text {
                    Layout.fillWidth: true
                    text: picker.triggerText
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                }
            }

            RowLayout {
                id: rowContent
                visible: picker.triggerStyle === "settingsRow"
                anchors.fill: parent
                spacing: 6
                SymbolImage { name: "plus"; pixelSize: 16; color: Theme.accentVivid }
                Text {
                    Layout.fillWidth: true
                    text: picker.title
                    font.pixelSize: 13
                    color: Theme.accentVivid
                }
            }

            RowLayout {
                id: menuContent
                visible: picker.triggerStyle === "menu"
                anchors.right: parent.right
                anchors.rightMargin: 3
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                Text {
                    objectName: "appPickerTriggerText"
                    text: picker.triggerText
                    font.pixelSize: 13
                    color: Theme.primaryText
                }
                Rectangle {
                    implicitWidth: 20
                    implicitHeight: 20
                    radius: 10
                    color: Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b,
                                   picker.isPresented ? 0.12 : trigger.hovered ? 0.1 : 0.07)
                    SymbolImage {
                        anchors.centerIn: parent
                        name: "chevron.down"
                        pixelSize: 14
                        semibold: true
                        color: Theme.primaryText
                    }
                }
            }
        }

        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        FocusRing { radiusOfControl: picker.triggerStyle === "onboarding" ? 12 : 4 }
        Accessible.role: Accessible.Button
        Accessible.name: picker.triggerText
        Accessible.description: qsTr("Opens the app picker")
    }

    Popup {
        id: popup
        objectName: "appPickerPopover"
        y: trigger.height + 6
        // A menu trigger stands at the trailing edge and opens leftwards; the others open from
        // their leading edge. Either way the window's edges push the popover back inside.
        x: picker.triggerStyle === "menu" ? Math.min(0, trigger.width - width) : 0
        margins: 8
        width: 440
        padding: 0
        modal: false
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: {
            picker.isPresented = false
            // The focus was in the popover (a choice, Escape): it goes back to the trigger, not
            // to nowhere; a click elsewhere keeps what it focused.
            const focused = picker.Window.activeFocusItem
            if ((focused === null || focused === picker.Window.contentItem) && trigger.visible) {
                trigger.forceActiveFocus(Qt.PopupFocusReason)
            }
        }
        onOpened: if (searchField.visible) searchField.forceActiveFocus()

        background: Rectangle {
            radius: 12
            color: Theme.groupBackground
            border.width: 1
            border.color: Theme.separator
        }

        contentItem: ColumnLayout {
            spacing: 0

            // The search header, while there are apps to search.
            ColumnLayout {
                Layout.fillWidth: true
                visible: !picker.isLoading && picker.apps.length > 0
                spacing: 0

                Rectangle {
                    Layout.fillWidth: true
                    Layout.margins: 16
                    implicitHeight: 38
                    radius: 10
                    color: Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, 0.07)
                    border.width: 1
                    border.color: Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b,
                                          searchField.activeFocus ? 0.22 : 0.1)

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 12
                        spacing: 10
                        SymbolImage { name: "magnifyingglass"; pixelSize: 16; color: Theme.secondaryText }
                        TextField {
                            id: searchField
                            objectName: "appPickerSearchField"
                            Layout.fillWidth: true
                            placeholderText: qsTr("Search Apps")
                            background: null
                            color: Theme.primaryText
                            placeholderTextColor: Theme.placeholderText
                            font.pixelSize: 13
                            text: pickerModel.searchText
                            onTextEdited: pickerModel.searchText = text
                            onAccepted: {
                                const app = pickerModel.submittedApp()
                                if (app.id !== undefined) picker.choose(app)
                            }
                        }
                        AbstractButton {
                            objectName: "appPickerClearButton"
                            visible: pickerModel.searchText.length > 0
                            implicitWidth: 18
                            implicitHeight: 18
                            focusPolicy: Qt.NoFocus
                            contentItem: SymbolImage { name: "xmark.circle.fill"; pixelSize: 16; color: Theme.secondaryText }
                            onClicked: pickerModel.searchText = ""
                            ToolTip.visible: hovered
                            ToolTip.text: qsTr("Clear")
                            Accessible.name: qsTr("Clear")
                        }
                    }
                }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }
            }

            ScrollView {
                id: results
                objectName: "appPickerResults"
                Layout.fillWidth: true
                Layout.preferredHeight: pickerModel.resultsHeight
                contentWidth: availableWidth
                clip: true
                // The choice with the keyboard focus stays in sight.
                readonly property FocusFollower focusFollower: FocusFollower { flickable: results.contentItem }
                Behavior on Layout.preferredHeight {
                    NumberAnimation { duration: Theme.reducesMotion ? 0 : 200; easing.type: Easing.OutCubic }
                }

                Loader {
                    width: results.availableWidth
                    sourceComponent: pickerModel.content === "loading" ? loadingPanel
                                   : pickerModel.content === "empty" ? emptyPanel
                                   : pickerModel.content === "noMatch" ? noMatchPanel
                                   : pickerModel.content === "sections" ? sectionsContent
                                   : gridContent
                }
            }
        }
    }

    // The arrow keys move among the choices in reading order: Left and Right to the one before or
    // after, Up and Down a row of the grid.
    function moveFocus(from, step) {
        let target = from
        for (let moved = 0; moved < Math.abs(step); ++moved) {
            const next = target.nextItemInFocusChain(step > 0)
            if (!next || next.isAppPickerChoice !== true) break
            target = next
        }
        if (target !== from) target.forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    component AppGrid: GridLayout {
        id: appGrid
        property var gridApps: []
        columns: 2
        columnSpacing: 8
        rowSpacing: 8
        Repeater {
            model: appGrid.gridApps
            delegate: AppPickerChoiceButton {
                id: choice
                required property var modelData
                objectName: "appPickerChoice_" + modelData.name
                Layout.fillWidth: true
                Layout.preferredWidth: 10
                Layout.minimumHeight: 48
                app: modelData
                isSelected: picker.selectedAppId.length > 0 && modelData.id === picker.selectedAppId
                onClicked: picker.choose(modelData)
                Keys.onLeftPressed: picker.moveFocus(choice, -1)
                Keys.onRightPressed: picker.moveFocus(choice, 1)
                Keys.onUpPressed: picker.moveFocus(choice, -appGrid.columns)
                Keys.onDownPressed: picker.moveFocus(choice, appGrid.columns)
            }
        }
    }

    Component {
        id: gridContent
        Item {
            implicitHeight: grid.implicitHeight + 32
            AppGrid {
                id: grid
                x: 16
                y: 16
                width: parent.width - 32
                gridApps: pickerModel.gridApps
            }
        }
    }

    Component {
        id: sectionsContent
        Item {
            implicitHeight: column.implicitHeight + 32
            ColumnLayout {
                id: column
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 16
                Repeater {
                    model: pickerModel.visibleSections
                    delegate: ColumnLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 8
                        Text {
                            text: modelData.title
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            color: Theme.secondaryText
                        }
                        AppGrid {
                            Layout.fillWidth: true
                            gridApps: modelData.apps
                        }
                    }
                }
            }
        }
    }

    Component {
        id: loadingPanel
        ColumnLayout {
            implicitHeight: 156
            spacing: 12
            Item { Layout.fillHeight: true }
            BusyIndicator { Layout.alignment: Qt.AlignHCenter; implicitWidth: 24; implicitHeight: 24; running: true }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Loading apps...")
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.secondaryText
            }
            Item { Layout.fillHeight: true }
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("Loading apps...")
        }
    }

    Component {
        id: emptyPanel
        ColumnLayout {
            implicitHeight: 180
            spacing: 8
            Item { Layout.fillHeight: true }
            SymbolImage { Layout.alignment: Qt.AlignHCenter; name: "app.dashed"; pixelSize: 34; color: Theme.secondaryText }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("No apps found yet")
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.primaryText
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                visible: picker.hasRetry
                text: qsTr("Refresh to look for installed apps again.")
                font.pixelSize: 12
                color: Theme.secondaryText
            }
            AbstractButton {
                objectName: "appPickerRetryButton"
                Layout.alignment: Qt.AlignHCenter
                visible: picker.hasRetry
                implicitWidth: retryRow.implicitWidth + 20
                implicitHeight: 26
                contentItem: Item {
                    Row {
                        id: retryRow
                        anchors.centerIn: parent
                        spacing: 6
                        SymbolImage { name: "arrow.clockwise"; pixelSize: 14; color: Theme.primaryText }
                        Text { text: qsTr("Refresh"); font.pixelSize: 13; color: Theme.primaryText }
                    }
                }
                background: Rectangle { radius: 6; color: Theme.controlBackground; border.width: 1; border.color: Theme.controlBorder }
                onClicked: picker.retryRequested()
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Retry loading apps")
            }
            Item { Layout.fillHeight: true }
        }
    }

    Component {
        id: noMatchPanel
        ColumnLayout {
            implicitHeight: 156
            spacing: 8
            Item { Layout.fillHeight: true }
            SymbolImage { Layout.alignment: Qt.AlignHCenter; name: "magnifyingglass"; pixelSize: 30; color: Theme.secondaryText }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("No Results for \u201C%1\u201D").arg(pickerModel.trimmedQuery)
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.primaryText
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Check the spelling or try a new search.")
                font.pixelSize: 12
                color: Theme.secondaryText
            }
            Item { Layout.fillHeight: true }
        }
    }
}
